// The polling engine's sending side: cycle start, the scheduler, the frames, the port's events,
// the time-out and the one-second tick.
#include <QProgressBar>
#include <QSpinBox>

#include "monitor/PollSchedule.h"
#include "monitor/VQRMON.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "serial/ISerialLink.h"
#include "ui/ToolPort.h"

namespace vidava {
// Snapshots which slots are connected, points polling at the lowest of them, takes up changed
// station addresses and chooses the starting phase. If no slot is connected, PollSlot keeps its
// old value.
void TVQR2::StartCycle() {
  TMonitorState& s = state_;
  for (int n = 1; n <= SlotCount; ++n) s.SlotActive[n] = s.SlotConnected[n];
  for (int n = 1; n <= SlotCount; ++n) {
    if (s.SlotActive[n]) {
      s.PollSlot = n;
      break;
    }
  }
  bool selectedChanged = false;
  for (int n = 1; n <= SlotCount; ++n) {
    // Addresses are read again from the spin boxes at each cycle start; a changed address restarts
    // that slot's trend.
    const int address = ComAddr[n]->value();
    if (address == s.SlotAddress[n]) continue;
    s.SlotAddress[n] = address;
    s.TrendIndex[n] = 0;
    if (n == s.SelectedSlot) selectedChanged = true;
  }
  // A new address on the selected slot hides the factory controls and asks for its parameters
  // again.
  if (selectedChanged) {
    hooks_->ShowFactory(false);
    s.ReloadRequested = true;
  }
  // Phase 0 runs only after such a change or a rescan request; otherwise the cycle begins at phase
  // 1.
  s.PollPhase = (selectedChanged || s.RescanRequested) ? 0 : 1;
  s.IdentStep = 0;
}

// In order of precedence: file and download work, then a pending unlock or write to the selected
// slot, then an upload read, then the scheduled read.
void TVQR2::SendNextRequest() {
  TMonitorState& s = state_;
  // A Timer1 tick while a file dialog of this step is open must not start a second one.
  if (s.InRequestStep) return;
  RunFileAndDownloadWork();
  if (s.ConnectedCount == 0) return;
  // While UnlockPending is set, the unlock frame goes out instead of the pending write.
  if (s.WritePending || s.UnlockPending) {
    s.RequestAddress = s.SlotAddress[s.SelectedSlot];
    ++s.RequestCount[s.SelectedSlot];
    SendPendingWrite();
    return;
  }
  // Parameter phases and uploads always go to the selected slot; the other phases go to the slot
  // being polled.
  const bool selected = s.PollPhase >= FirstParameterPhase || s.Uploading;
  const int slot = selected ? s.SelectedSlot : s.PollSlot;
  s.RequestAddress = s.SlotAddress[slot];
  ++s.RequestCount[slot];
  // Only the register's low byte is passed; SendRead combines it with reg::First again.
  if (s.Uploading) return SendRead(reg::MemoryReadOut & 0xFF, 1);
  const ScheduledRead read = PhaseRequest(s.PollPhase, s.IdentStep, s.FirmwareWord[slot]);
  SendRead(read.reg & 0xFF, read.words);
}

void TVQR2::RunFileAndDownloadWork() {
  // Sets InRequestStep for the whole work and clears it on every exit, exceptions included.
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(state_.InRequestStep);
  if (state_.SaveRequested) SaveToFile();
  if (state_.OpenRequested) OpenFromFile();
  if (state_.Downloading) hooks_->PrepareDownloadFrame();
}

void TVQR2::SendRead(int reg, int words) {
  state_.RxBuffer.clear();
  state_.RequestWords = words;
  SendFrame(ReadRequest(state_.RequestAddress, reg::First | reg, words));
}

void TVQR2::SendPendingWrite() {
  state_.RxBuffer.clear();
  // Zero words marks the exchange as a write, not a read.
  state_.RequestWords = 0;
  SendFrame(state_.UnlockPending ? UnlockRequest(state_.RequestAddress) : state_.PendingWrite);
}

void TVQR2::SendFrame(const std::string& frame) {
  state_.TxFrame = frame;
  // Set before sending, so Timer1Timer does not start another exchange while this one is open.
  state_.AwaitingReply = true;
  try {
    link_->WriteText(frame);
    link_->SetTimerState(state_.TimeoutTrigger, state_.TimeoutTicks, true);
  } catch (const SerialError&) {
    // The port went away under us; Timer1 tries again while slots stay connected.
    state_.AwaitingReply = false;
  }
}

void TVQR2::SerialLink1Trigger(ISerialLink*, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  // For characters available, Data carries how many arrived.
  if (Msg == MsgTriggerAvail) {
    ReceiveChars(Data);
  } else if (Msg == MsgTriggerTimer && TriggerHandle == state_.TimeoutTrigger) {
    ReplyTimedOut();
  }
}

void TVQR2::ReceiveChars(uint16_t count) {
  TMonitorState& s = state_;
  // Nothing more happens until a whole reply has come in; only then is the time-out disarmed and
  // the reply handled.
  if (!ReceiveReplyChars(*link_, count, s.RxBuffer, s.LastRxChar)) return;
  try {
    link_->SetTimerState(s.TimeoutTrigger, s.TimeoutTicks, false);
  } catch (const SerialError&) {
  }
  HandleReply();
}

void TVQR2::ReplyTimedOut() {
  TMonitorState& s = state_;
  try {
    link_->SetTimerState(s.TimeoutTrigger, s.TimeoutTicks, false);
    link_->DiscardOutput();
    link_->DiscardInput();
  } catch (const SerialError&) {
  }
  // During a broadcast, a time-out closes the download step instead of being counted as an error.
  if (s.Broadcasting) {
    EndBroadcastStep();
  } else {
    s.ErrorCode = TimeoutError;
    ReportResult();
  }
  // The next request goes out at once instead of waiting for Timer1.
  if (s.ConnectedCount != 0) SendNextRequest();
}

void TVQR2::EndBroadcastStep() {
  TMonitorState& s = state_;
  // With 22 steps, step 11 shows 11 * 100 / 22 = 50 percent.
  UpLoadBar->setValue(s.DownloadStep * 100 / DownloadSteps);
  if (s.DownloadStep < DownloadSteps) return;
  // Once the last step is done, the normal reply time-out returns, the flags are cleared and a new
  // cycle re-reads the selected slot.
  s.TimeoutTicks = ReplyTimeoutTicks;
  s.Downloading = s.Broadcasting = s.WritePending = false;
  HideUploadProgress();
  StartCycle();
  s.ReloadRequested = true;
  hooks_->DownloadEnded(true);
}

void TVQR2::Timer1Timer() {
  if (state_.ConnectedCount == 0) return;
  // A tick that finds no exchange open starts one; otherwise it takes a trend sample.
  if (!state_.AwaitingReply) return SendNextRequest();
  TrendTick();
}

}  // namespace vidava
