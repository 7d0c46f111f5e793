#pragma once

#include <cstdint>

namespace vidava {

// What the polling engine hands to the parameter editor. The window starts with these no-ops; the
// editor installs its own.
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
  // False when the editor's auto-tuning box shows another state than the controller reports.
  virtual bool AutoTuneShown(int /*state*/) const { return true; }
  // The parameter memory upload finished; the buffer may be saved or written.
  virtual void UploadComplete() {}
  // The next frame of a running download, into PendingWrite with WritePending set.
  virtual void PrepareDownloadFrame() {}
  // The broadcast download ended: the operation panel takes input again.
  virtual void DownloadEnded() {}
};

}  // namespace vidava
