/*
 * Adapter that lets code holding a MonitorEditorHooks reach a TVQR2's editor methods. It stores
 * only a reference to the window, so the window has to outlive the hooks object.
 */
#pragma once

#include "monitor/EditorHooks.h"

namespace vidava {

class TVQR2;

// The window's own editor behind the engine's hooks.
class WindowHooks : public MonitorEditorHooks {
 public:
  explicit WindowHooks(TVQR2& window) : window_(window) {}

  void ShowParameters(int phase, uint16_t w1, uint16_t w2, uint16_t w3) override;
  void ShowEditor() override;
  void HideEditor() override;
  void ShowFactory(bool show) override;
  void EnableEditor(bool enable) override;
  void ResetEditor() override;
  bool AutoTuneShown(int state) const override;
  void UploadComplete() override;
  void PrepareDownloadFrame() override;
  void DownloadEnded(bool broadcast) override;

 private:
  // Bound once at construction and never reseated.
  TVQR2& window_;
};

}  // namespace vidava
