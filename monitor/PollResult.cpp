// The end of every exchange: the counters, the time-outs in a row, the drop rule, and a failed
// write that is not repeated.
#include "monitor/PollEngine.h"

namespace vidava::monitor {
namespace {

constexpr int TimeoutsToDrop = 3;
constexpr int UnusableRepliesAskedAgain = 3;

}  // namespace

// The result is charged to the controller that was asked, whatever the poll position.
void PollEngine::ReportResult(int code) {
  const int slot = s_.Request.slot;
  if (code == 0) {
    s_.TimeoutRun[slot] = s_.UnusableRun[slot] = 0;
    return Tell([slot](Listener& l) { l.ExchangeEnded(slot, 0); });
  }
  // A read answered by another request's reply (another count, a write's echo): the controller
  // answers after the time-out, and is dropped as a silent one would be.
  const bool answeredLate = code == EchoMismatch && s_.Request.words != 0;
  if ((code == TimeoutError || answeredLate) && ++s_.TimeoutRun[slot] >= TimeoutsToDrop)
    DropSilentSlot(slot);
  ++s_.ErrorCount[slot];
  // A new address typed for a failing slot is tried at once, as another controller: the cycle
  // starts again with its identification.
  if (s_.SlotConnected[slot] && s_.SlotAddress[slot] != s_.EnteredAddress[slot]) {
    TakeEnteredAddress(slot);
    StartCycle();
  }
  if (code > LastReadCode && s_.Request.words == 0) WriteFailed();
  Tell([slot, code](Listener& l) { l.ExchangeEnded(slot, code); });
}

// A failed write is not repeated; the editor shows what the controller holds. An upload whose
// unlock failed cannot read the memory: it ends with nothing received.
void PollEngine::WriteFailed() {
  switch (sent_) {
    case Sent::Unlock:
    case Sent::Write:
      writes_ = WriteQueue{};
      break;
    case Sent::TransferUnlock:
      EndUpload();
      break;
    case Sent::TransferWrite:
    case Sent::Read:
      break;
  }
  s_.ReloadRequested = true;
}

// A reply that cannot be used is asked again at once without counting an error. A station that
// never answers usably must not hold the line for ever, though: its fourth unusable reply in a
// row counts as a time-out, so it is dropped like a silent one and the other slots go on.
void PollEngine::AskAgain() {
  const int slot = s_.Request.slot;
  if (++s_.UnusableRun[slot] > UnusableRepliesAskedAgain) {
    s_.UnusableRun[slot] = 0;
    ReportResult(TimeoutError);
    if (s_.ConnectedCount == 0) return;
  }
  SendNextRequest();
}

void PollEngine::DropSilentSlot(int slot) {
  s_.TimeoutRun[slot] = s_.UnusableRun[slot] = 0;
  Cancel(slot);
  Tell([slot](Listener& l) { l.SlotDropped(slot); });
  StartCycle();
}

}  // namespace vidava::monitor
