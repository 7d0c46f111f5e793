// One exchange on the line: the frame out, the reply's line in, the time-out.
#include "serial/LineExchange.h"

#include "serial/ISerialLink.h"

namespace vidava {

LineExchange::LineExchange(ISerialLink& link, uint16_t timeoutTicks, size_t maxChars,
                           Between between)
    : link_(link), maxChars_(maxChars), between_(between), TimeoutTicks_(timeoutTicks) {}

// A link with no session hands out handle 0, which names no timer.
void LineExchange::PortOpened() {
  TimeoutTrigger_ = link_.AddTimer();
  link_.SetTimerState(TimeoutTrigger_, TimeoutTicks_, false);
}

void LineExchange::PortClosed() {
  TimeoutTrigger_ = 0;
  AwaitingReply_ = false;
}

LineExchange::Event LineExchange::OnTrigger(uint16_t msg, uint16_t handle, uint16_t data) {
  if (msg == MsgTriggerAvail) {
    const size_t before = RxBuffer_.size();
    if (OnChars(data)) return Event::Line;
    return RxBuffer_.size() != before ? Event::Chars : Event::None;
  }
  return OnTimer(msg, handle) ? Event::TimedOut : Event::None;
}

void LineExchange::Send(const std::string& frame) {
  RxBuffer_.clear();
  TxFrame_ = frame;
  AwaitingReply_ = true;
  try {
    link_.WriteText(frame);
    link_.SetTimerState(TimeoutTrigger_, TimeoutTicks_, true);
  } catch (const SerialError&) {
    AwaitingReply_ = false;
    throw;
  }
}

std::optional<std::string_view> LineExchange::OnChars(uint16_t count) {
  if (!AwaitingReply_ && between_ == Between::Drop) {
    std::string late;
    ReadChars(count, late);
    return std::nullopt;
  }
  if (!ReadChars(count, RxBuffer_)) return std::nullopt;
  return std::string_view(RxBuffer_);
}

// A link that holds fewer characters than announced leaves the rest for the next event.
bool LineExchange::ReadChars(uint16_t count, std::string& into) {
  try {
    for (uint16_t i = 0; i < count; ++i) {
      const char c = link_.ReadChar();
      if (into.size() < maxChars_) into += c;
      LastRxChar_ = c;
    }
  } catch (const SerialError&) {
    return false;
  }
  return LastRxChar_ == '\n';
}

bool LineExchange::OnTimer(uint16_t msg, uint16_t handle) {
  if (msg != MsgTriggerTimer || handle != TimeoutTrigger_ || TimeoutTrigger_ == 0 ||
      !AwaitingReply_)
    return false;
  Cancel();
  return true;
}

void LineExchange::Finish() {
  StopTimer();
  AwaitingReply_ = false;
}

void LineExchange::WaitOn() {
  RxBuffer_.clear();
}

void LineExchange::Cancel() {
  try {
    link_.SetTimerState(TimeoutTrigger_, TimeoutTicks_, false);
    link_.DiscardOutput();
    link_.DiscardInput();
  } catch (const SerialError&) {
    // A failed link shows itself at the next Send.
  }
  RxBuffer_.clear();
  AwaitingReply_ = false;
}

void LineExchange::Abandon() {
  if (AwaitingReply_ && link_.Open()) StopTimer();
  AwaitingReply_ = false;
}

// Stopping cannot fail in a way that matters: a failed link fires no time-out either, and the
// next Send reports it.
void LineExchange::StopTimer() {
  try {
    link_.SetTimerState(TimeoutTrigger_, TimeoutTicks_, false);
  } catch (const SerialError&) {
  }
}

}  // namespace vidava
