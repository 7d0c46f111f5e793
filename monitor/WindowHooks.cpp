/*
 * Forwards each MonitorEditorHooks call to the TVQR2 method it names, passing arguments and the
 * AutoTuneShown result through unchanged. Four hooks reach differently named methods: ShowEditor
 * goes to ShowEditorRule, HideEditor to HideEditorRule, ShowFactory to FactoryRule and
 * EnableEditor to EnableRule.
 */
#include "monitor/WindowHooks.h"

#include "monitor/VQRMON.h"

namespace vidava {

void WindowHooks::ShowParameters(int phase, uint16_t w1, uint16_t w2, uint16_t w3) {
  window_.ShowParameters(phase, w1, w2, w3);
}
void WindowHooks::ShowEditor() {
  window_.ShowEditorRule();
}
void WindowHooks::HideEditor() {
  window_.HideEditorRule();
}
void WindowHooks::ShowFactory(bool show) {
  window_.FactoryRule(show);
}
void WindowHooks::EnableEditor(bool enable) {
  window_.EnableRule(enable);
}
void WindowHooks::ResetEditor() {
  window_.ResetEditor();
}
bool WindowHooks::AutoTuneShown(int state) const {
  return window_.AutoTuneShown(state);
}
void WindowHooks::UploadComplete() {
  window_.UploadComplete();
}
void WindowHooks::PrepareDownloadFrame() {
  window_.PrepareDownloadFrame();
}
void WindowHooks::DownloadEnded(bool broadcast) {
  window_.DownloadEnded(broadcast);
}

}  // namespace vidava
