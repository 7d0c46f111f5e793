// The sampling engine's exchange: the request, the sample timer, the port's events, the
// time-out, and dropping a controller that has stopped answering.
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "recorder/VQRREC.h"
#include "serial/ISerialLink.h"
#include "ui/DialogService.h"
#include "ui/ToolPort.h"

namespace vidava {
namespace {

constexpr int SampleWords = 2;  // PV and SV

}  // namespace

int TVQR3::FirstUsedSlot() const {
  return NextUsedSlot(0);
}

int TVQR3::NextUsedSlot(int after) const {
  for (int n = after + 1; n <= TraceSlots; ++n) {
    if (state_.TraceAddress[n] != 0) return n;
  }
  return 0;
}

void TVQR3::SendSampleRequest() {
  TRecorderState& s = state_;
  s.RecRxBuffer.clear();
  s.RecTxFrame = ReadRequest(s.TraceAddress[s.RecSlot], reg::PV, SampleWords);
  s.RecAwaitingReply = true;
  try {
    link_->WriteText(s.RecTxFrame);
    link_->SetTimerState(s.RecTimeoutTrigger, s.RecTimeoutTicks, true);
  } catch (const SerialError&) {
    // No port (it could not be opened): the next tick tries again.
    s.RecAwaitingReply = false;
  }
}

void TVQR3::Timer1Timer() {
  if (!state_.RecRunning) {
    Timer1->stop();
  } else if (DrawBt->isChecked()) {
    // The viewer has no port: its ticks only run a scheduled redraw.
    if (state_.RedrawPending) ShowViewWindow();
  } else if (!state_.RecAwaitingReply) {
    SendSampleRequest();
  }
}

void TVQR3::SerialLink1Trigger(ISerialLink*, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  if (Msg == MsgTriggerAvail) {
    ReceiveChars(Data);
  } else if (Msg == MsgTriggerTimer && TriggerHandle == state_.RecTimeoutTrigger) {
    ReplyTimedOut();
  }
}

void TVQR3::ReceiveChars(uint16_t count) {
  TRecorderState& s = state_;
  if (!ReceiveReplyChars(*link_, count, s.RecRxBuffer, s.RecLastRxChar)) return;
  try {
    link_->SetTimerState(s.RecTimeoutTrigger, s.RecTimeoutTicks, false);
  } catch (const SerialError&) {
  }
  s.RecAwaitingReply = false;
  HandleReply();
}

void TVQR3::ReplyTimedOut() {
  TRecorderState& s = state_;
  try {
    link_->SetTimerState(s.RecTimeoutTrigger, s.RecTimeoutTicks, false);
    link_->DiscardOutput();
    link_->DiscardInput();
  } catch (const SerialError&) {
  }
  s.RecRxBuffer.clear();
  s.RecAwaitingReply = false;
  if (s.RecRunning) CountFailure(true);
}

// Time-outs and bad replies count together, so a controller that answers only garbage is
// dropped like a silent one instead of holding up the other slots for ever.
void TVQR3::CountFailure(bool askAgain) {
  TRecorderState& s = state_;
  if (++s.SlotTimeouts[s.RecSlot] > MaxSlotFailures) return DropController(s.RecSlot);
  if (askAgain && !s.RecAwaitingReply) SendSampleRequest();
}

void TVQR3::DropController(int slot) {
  TRecorderState& s = state_;
  const int address = s.TraceAddress[slot];
  for (int n = 1; n <= TraceSlots; ++n) {
    if (s.TraceAddress[n] != address) continue;
    s.TraceAddress[n] = 0;
    PaintAddressBox(n, Qt::red);
  }
  const int next = NextUsedSlot(slot);
  if (FirstUsedSlot() == 0) {
    StopRecording();
  } else if (next != 0) {
    s.RecSlot = next;
    if (!s.RecAwaitingReply) SendSampleRequest();
  } else {
    // Every slot still in use has answered in this cycle: it is complete without the dropped
    // one, and the recording goes on.
    CompleteCycle();
  }
  Dialogs().Message(this, "One of VQR device loss connection !", "Message");
}

}  // namespace vidava
