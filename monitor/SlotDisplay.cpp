// What the window shows of the engine's reports: the slots' poll replies, the run lamp, the
// editor's first showing, and the blank slot.
#include <QLineEdit>
#include <QProgressBar>

#include "monitor/ParameterEditor.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/TrendChart.h"
#include "monitor/VQRMON.h"

namespace vidava::monitor {

// A poll reply of slot, decoded by the engine.
void TVQR2::SlotRead(int slot, int phase, uint16_t w1, uint16_t w2, uint16_t w3) {
  const bool decimal = engine_->HasDecimal(slot);
  switch (phase) {
    case 1:
      EditP[slot]->setText(QString::fromStdString(FormatSlotValue(w1, decimal)));
      EditS[slot]->setText(QString::fromStdString(FormatSlotValue(w2, decimal)));
      break;
    case 3:
      SetOutput(slot,
                SlotOutputLevel(w3, engine_->FirmwareWord(slot), engine_->OutputDivisor(slot)));
      SetLampColors(slot, w1);
      break;
    default:
      break;
  }
  RunLED[slot]->SetBrushColor(colors::Lime);
}

// A reply of the selected slot's parameter phases: the run lamp turns yellow while they are read.
void TVQR2::ParametersRead(int phase, uint16_t, uint16_t, uint16_t) {
  if (phase == FirstParameterPhase) RunLED[engine_->SelectedSlot()]->SetBrushColor(colors::Yellow);
}

void TVQR2::ParameterPassRead() {
  if (editor_->Shown()) return;
  if (ShowEditorOnLoad) ShowEditor();
  ShowEditorOnLoad = false;
}

// The slot's trend belonged to another controller.
void TVQR2::AddressChanged(int slot) {
  chart_->ClearTrend(slot);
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
  EditP[slot]->clear();
  EditS[slot]->clear();
  SetLampColors(slot, 0);
  RunLED[slot]->SetBrushColor(colors::Grey);
  SetOutput(slot, 0);
  if (slot == engine_->SelectedSlot()) SelectSlot(engine_->SelectionAfter(slot));
}

}  // namespace vidava::monitor
