// The end of every exchange: its message, the counters, the run lamp after a failure, the
// dropping of a silent slot.
#include <QLabel>
#include <QSpinBox>

#include "monitor/ResultText.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"

namespace vidava {
namespace {

constexpr int TimeoutsToDrop = 3;
constexpr int UnusableRepliesAskedAgain = 3;

}  // namespace

int TVQR2::ChargedSlot() const {
  // After a good poll reply the position has moved on; after a failure it has not.
  const bool selected = state_.PollPhase >= FirstParameterPhase || state_.ErrorCode > LastReadCode;
  return selected ? state_.SelectedSlot : state_.PollSlot;
}

void TVQR2::ReportResult() {
  TMonitorState& s = state_;
  const int slot = ChargedSlot();
  const int code = s.ErrorCode;
  s.ErrorCode = 0;
  if (code == 0) {
    s.TimeoutRun[slot] = s.UnusableRun[slot] = 0;
    ShowCounters(slot);
    return;
  }
  ShowErrorMessage(ResultText(code), colors::Red);
  if (code == TimeoutError && ++s.TimeoutRun[slot] >= TimeoutsToDrop) DropSilentSlot(slot);
  ++s.ErrorCount[slot];
  ShowCounters(slot);
  RunLED[slot]->SetBrushColor(s.SlotActive[slot] ? colors::Red : colors::Grey);
  s.SlotAddress[slot] = ComAddr[slot]->value();
  if (code > LastReadCode && (s.WritePending || s.UnlockPending)) {
    // The failed write is not repeated; the editor shows what the controller holds.
    s.WritePending = s.UnlockPending = false;
    s.ReloadRequested = true;
  }
}

// A reply that cannot be used is asked again at once without counting an error. A station that
// never answers usably must not hold the line for ever, though: its fourth unusable reply in a
// row counts as a time-out, so it is dropped like a silent one and the other slots go on.
void TVQR2::AskAgain() {
  TMonitorState& s = state_;
  const int slot = ChargedSlot();
  if (++s.UnusableRun[slot] > UnusableRepliesAskedAgain) {
    s.UnusableRun[slot] = 0;
    s.ErrorCode = TimeoutError;
    ReportResult();
    if (s.ConnectedCount == 0) return;
  }
  SendNextRequest();
}

void TVQR2::DropSilentSlot(int slot) {
  state_.TimeoutRun[slot] = state_.UnusableRun[slot] = 0;
  CancelSlot(slot);
  StartCycle();
}

void TVQR2::ShowCounters(int slot) {
  DoCnt[slot]->setText(QString::number(state_.RequestCount[slot]));
  ErrCnt[slot]->setText(QString::number(state_.ErrorCount[slot]));
}

void TVQR2::ErrClearBt1MouseDown(int tag) {
  TMonitorState& s = state_;
  s.RequestCount[tag] = s.ErrorCount[tag] = 0;
  ShowCounters(tag);
  for (int n = 1; n <= SlotCount; ++n)
    if (s.ErrorCount[n] != 0) return;
  ShowErrorMessage("No Error", colors::Teal);
}

}  // namespace vidava
