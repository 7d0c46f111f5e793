// One exchange on the line: the frame out, the reply's line in, the time-out.
#include "monitor/PollExchange.h"

#include "serial/ISerialLink.h"
#include "ui/ToolPort.h"

namespace vidava::monitor {

void PollExchange::Send(const std::string& frame) {
  RxBuffer_.clear();
  TxFrame_ = frame;
  AwaitingReply_ = true;
  try {
    link_.WriteText(frame);
    link_.SetTimerState(TimeoutTrigger_, TimeoutTicks_, true);
  } catch (const SerialError&) {
    // The port went away under us; Timer1 tries again while slots stay connected.
    AwaitingReply_ = false;
  }
}

bool PollExchange::Collect(uint16_t count) {
  if (!ReceiveReplyChars(link_, count, RxBuffer_, LastRxChar_)) return false;
  StopTimer();
  return true;
}

bool PollExchange::IsTimeout(uint16_t msg, uint16_t handle) const {
  return msg == MsgTriggerTimer && handle == TimeoutTrigger_;
}

void PollExchange::Cancel() {
  try {
    link_.SetTimerState(TimeoutTrigger_, TimeoutTicks_, false);
    link_.DiscardOutput();
    link_.DiscardInput();
  } catch (const SerialError&) {
  }
}

void PollExchange::Abandon() {
  AwaitingReply_ = false;
}

void PollExchange::StopTimer() {
  try {
    link_.SetTimerState(TimeoutTrigger_, TimeoutTicks_, false);
  } catch (const SerialError&) {
  }
}

}  // namespace vidava::monitor
