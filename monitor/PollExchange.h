#pragma once

#include <cstdint>
#include <string>

#include "monitor/MonitorTypes.h"

namespace vidava {
class ISerialLink;
}

namespace vidava::monitor {

// One request on the line and the line that answers it: sending the frame, collecting the
// reply's characters, the reply time-out and cancelling. It knows nothing of slots or phases.
class PollExchange {
 public:
  explicit PollExchange(ISerialLink& link) : link_(link) {}

  // Sends frame and arms the time-out. A port that went away leaves no reply awaited.
  void Send(const std::string& frame);
  // Takes the count characters of a characters-available event; true when they end a line,
  // which then stops the time-out.
  bool Collect(uint16_t count);
  bool IsTimeout(uint16_t msg, uint16_t handle) const;
  // After a time-out: stops the timer and purges both directions of the line.
  void Cancel();
  // No reply is awaited any more (noise or another station's line, or the window closing).
  void Abandon();

  const std::string& TxFrame() const { return TxFrame_; }
  const std::string& RxBuffer() const { return RxBuffer_; }
  bool AwaitingReply() const { return AwaitingReply_; }
  uint16_t TimeoutTicks() const { return TimeoutTicks_; }
  void SetTimeoutTicks(uint16_t ticks) { TimeoutTicks_ = ticks; }
  // The port's opening sequence creates the timer into this handle.
  uint16_t& TimeoutTrigger() { return TimeoutTrigger_; }
  uint16_t TimeoutTrigger() const { return TimeoutTrigger_; }

 private:
  void StopTimer();

  ISerialLink& link_;
  std::string TxFrame_;
  std::string RxBuffer_;
  char LastRxChar_ = 0;
  bool AwaitingReply_ = false;
  uint16_t TimeoutTicks_ = ReplyTimeoutTicks;
  uint16_t TimeoutTrigger_ = 0;
};

}  // namespace vidava::monitor
