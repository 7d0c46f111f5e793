#pragma once

#include <cstdint>

namespace vidava {

// What the polling engine hands to the parameter editor: the window's own editor (WindowHooks),
// or a stand-in that a test installs.
class MonitorEditorHooks {
 public:
  virtual ~MonitorEditorHooks() = default;

  // A reply of parameter phase 4..14 of the selected slot.
  virtual void ShowParameters(int /*phase*/, uint16_t /*w1*/, uint16_t /*w2*/, uint16_t /*w3*/) {}
  // The first parameter pass after a Connect is complete and the editor is not shown yet.
  virtual void ShowEditor() {}
  // Hides every editor control (last slot gone, window shown, chart view chosen).
  virtual void HideEditor() {}
  // Shows or hides the factory controls.
  virtual void ShowFactory(bool /*show*/) {}
  // Enables or disables the editor's controls.
  virtual void EnableEditor(bool /*enable*/) {}
  // The window returns to no slot connected: every editor control disabled, whatever it was.
  virtual void ResetEditor() {}
  // False when the editor's auto-tuning box shows another state than the controller reports.
  virtual bool AutoTuneShown(int /*state*/) const { return true; }
  // The parameter memory upload finished; the buffer may be saved or written.
  virtual void UploadComplete() {}
  // The next frame of a running download, into PendingWrite with WritePending set.
  virtual void PrepareDownloadFrame() {}
  // A download ended: the operation panel takes input again; a download to the selected slot
  // says how many registers were not written.
  virtual void DownloadEnded(bool /*broadcast*/) {}
};

}  // namespace vidava
