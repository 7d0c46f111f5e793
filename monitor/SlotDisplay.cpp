// What the window shows of the engine's reports: the slots' poll replies, the blank slot, and
// what it hands on to the parameter editor.
#include <QLineEdit>
#include <QProgressBar>

#include "monitor/ParameterEditor.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/TrendChart.h"
#include "monitor/VQRMON.h"
#include "protocol/RegisterMap.h"

namespace vidava::monitor {

// A poll reply of slot, decoded by the engine.
void TVQR2::SlotRead(int slot, int phase, uint16_t w1, uint16_t w2, uint16_t w3) {
  const PollState& s = engine_->State();
  switch (phase) {
    case 1:
      EditP[slot]->setText(QString::fromStdString(FormatSlotValue(w1, s.HasDecimal[slot])));
      EditS[slot]->setText(QString::fromStdString(FormatSlotValue(w2, s.HasDecimal[slot])));
      break;
    case 2:
      // The editor shows another auto-tuning state than the controller has: read it again.
      if (IsNewFirmware(s.FirmwareWord[slot]) && slot == s.SelectedSlot &&
          !editor_->AutoTuneShown(w1))
        engine_->RequestReload();
      break;
    case 3:
      SetOutput(slot, SlotOutputLevel(w3, s.FirmwareWord[slot], s.OutputDivisor[slot]));
      SetLampColors(slot, w1);
      break;
    default:
      break;
  }
  RunLED[slot]->SetBrushColor(colors::Lime);
}

// A reply of the selected slot's parameter phases: the run lamp turns yellow while they are read.
void TVQR2::ParametersRead(int phase, uint16_t w1, uint16_t w2, uint16_t w3) {
  if (phase == FirstParameterPhase)
    RunLED[engine_->State().SelectedSlot]->SetBrushColor(colors::Yellow);
  editor_->ShowParameters(phase, w1, w2, w3);
}

void TVQR2::ParameterPassRead() {
  editor_->ParameterPassRead();
  if (editor_->State().EditorShown) return;
  if (ShowEditorOnLoad) ShowEditor();
  ShowEditorOnLoad = false;
}

void TVQR2::FactoryPassRead() {
  if (!editor_->State().FactoryShown) editor_->FactoryRule(true);
}

// The slot's trend and, for the selected slot, the editor's values belonged to another controller.
void TVQR2::AddressChanged(int slot) {
  chart_->ClearTrend(slot);
  if (slot != engine_->State().SelectedSlot) return;
  editor_->FactoryRule(false);
  editor_->ForgetValues();
}

void TVQR2::BetweenExchanges() {
  editor_->ServeFileRequests();
}

void TVQR2::TransferProgress(int percent) {
  editor_->ShowProgress(percent);
}

void TVQR2::UploadEnded(const ParameterMemory& image, const std::bitset<256>& seen) {
  editor_->UploadEnded(image, seen);
}

void TVQR2::DownloadEnded(int confirmed, bool broadcast) {
  editor_->DownloadEnded(confirmed, broadcast);
}

void TVQR2::SetLampColors(int slot, int statusWord) {
  const auto lamp = StatusLampColors(statusWord);
  const std::array<TShape*, LampCount> shapes{AT[slot],   OUT[slot],  ALM1[slot],
                                              ALM2[slot], CDEG[slot], FDEG[slot]};
  for (int i = 0; i < LampCount; ++i) shapes[i]->SetBrushColor(lamp[i]);
}

void TVQR2::SetOutput(int slot, int value) {
  OutQty[slot]->setValue(std::clamp(value, OutQty[slot]->minimum(), OutQty[slot]->maximum()));
}

void TVQR2::ClearSlot(int slot) {
  const PollState& s = engine_->State();
  EditP[slot]->clear();
  EditS[slot]->clear();
  SetLampColors(slot, 0);
  RunLED[slot]->SetBrushColor(colors::Grey);
  SetOutput(slot, 0);
  if (slot != s.SelectedSlot) return;
  int target = 0;
  for (int n = SlotCount; n >= 1; --n)
    if (s.SlotActive[n]) target = n;
  for (int n = SlotCount; n >= 1 && target == 0; --n)
    if (s.SlotConnected[n]) target = n;
  SelectSlot(target != 0 ? target : slot);
}

}  // namespace vidava::monitor
