// What a device slot shows: the decoded replies of poll phases 0 to 3, and the blank slot.
#include <QLineEdit>
#include <QProgressBar>

#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"
#include "protocol/RegisterMap.h"

namespace vidava {

void TVQR2::DecodeSlotReply(uint16_t w1, uint16_t w2, uint16_t w3) {
  TMonitorState& s = state_;
  const int slot = s.PollSlot;
  // The slot was cancelled while its request was in flight.
  if (!s.SlotActive[slot]) return;
  const bool selected = slot == s.SelectedSlot;
  switch (s.PollPhase) {
    case 0:
      if (s.IdentStep == 0) {
        s.WriteAllowed[slot] = w1 != 0;
        s.FirmwareWord[slot] = w2;
      } else {
        s.HasDecimal[slot] = IsDecimalInputType(w1);
      }
      break;
    case 1:
      EditP[slot]->setText(QString::fromStdString(FormatSlotValue(w1, s.HasDecimal[slot])));
      EditS[slot]->setText(QString::fromStdString(FormatSlotValue(w2, s.HasDecimal[slot])));
      s.SlotPV[slot] = SignedTenths(w1);
      s.SlotSV[slot] = SignedTenths(w2);
      break;
    case 2:
      if (IsNewFirmware(s.FirmwareWord[slot])) {
        s.AutoTuneState[slot] = w1;
        if (selected && !hooks_->AutoTuneShown(w1)) s.ReloadRequested = true;
      } else {
        s.OutputDivisor[slot] = w1;
      }
      break;
    case 3:
      // The controller clears this bit when its settings changed at the front panel.
      if (!(w2 & bits::ParametersCurrent) && selected) s.ReloadRequested = true;
      SetOutput(slot, SlotOutputLevel(w3, s.FirmwareWord[slot], s.OutputDivisor[slot]));
      SetLampColors(slot, w1);
      break;
    default:
      break;
  }
  RunLED[slot]->SetBrushColor(colors::Lime);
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
  TMonitorState& s = state_;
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

}  // namespace vidava
