#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace vidava {

class ISerialLink;

// A reply line keeps at most this many characters: noise without a line feed must not grow
// it without end.
inline constexpr size_t MaxReplyChars = 1024;

// One request on the line and the line that answers it: the frame out, the reply's characters
// in up to a line feed, the reply time-out and its timer. Each tool keeps its own, hands it
// the link's events and gives the line its own meaning; this knows nothing of stations or
// replies.
class LineExchange {
 public:
  // Characters that come while no reply is awaited: Drop them (a late reply or noise must not
  // be taken for the next request's answer), or Keep them in the buffer (a tool that shows
  // whatever the line says).
  enum class Between { Drop, Keep };

  // What one of the link's events meant to this exchange.
  enum class Event {
    None,     // another timer's event, or characters read and dropped between requests
    Chars,    // characters kept that end no line yet
    Line,     // the characters end a line, in RxBuffer; the caller ends the exchange with
              // Finish or waits on with WaitOn
    TimedOut  // the time-out came while a reply was awaited; the exchange is cancelled
  };

  LineExchange(ISerialLink& link, uint16_t timeoutTicks, size_t maxChars = MaxReplyChars,
               Between between = Between::Drop);

  // The port has just been opened: the time-out's timer is made on it, inactive. A port's
  // timers go when it closes or moves to another number, so every opening makes its own.
  void PortOpened();
  // The port is closed, or its opening failed: its timer is gone and no reply is awaited.
  void PortClosed();
  // The open port has this exchange's timer (PortOpened since the last PortClosed).
  bool HasTimer() const { return TimeoutTrigger_ != 0; }

  // The one way the link's events reach the exchange.
  Event OnTrigger(uint16_t msg, uint16_t handle, uint16_t data);

  // Empties the buffer, sends frame and arms the time-out. A link that fails throws its
  // SerialError, and no reply is awaited then.
  void Send(const std::string& frame);
  // The line answered the request: the time-out is stopped and no reply is awaited.
  void Finish();
  // The line was not the answer (noise, another station): it is dropped and the wait goes on,
  // so the time-out decides.
  void WaitOn();
  // The time-out came: the timer is stopped, both directions of the line are purged and what
  // came so far is dropped.
  void Cancel();
  // No reply is awaited any more (the tool stops or leaves the port): an armed time-out is
  // stopped while the port is open.
  void Abandon();

  const std::string& TxFrame() const { return TxFrame_; }
  const std::string& RxBuffer() const { return RxBuffer_; }
  bool AwaitingReply() const { return AwaitingReply_; }
  uint16_t TimeoutTicks() const { return TimeoutTicks_; }
  void SetTimeoutTicks(uint16_t ticks) { TimeoutTicks_ = ticks; }
  // The timer's handle on the open port; 0 before the port's opening.
  uint16_t TimeoutTrigger() const { return TimeoutTrigger_; }

 private:
  // Reads the count characters of a characters-available event. Gives back the buffer when the
  // batch ends a line (only the batch's last character decides) and the line is not dropped
  // between requests, else nothing.
  std::optional<std::string_view> OnChars(uint16_t count);
  // True when the event is this exchange's time-out while a reply is awaited; the exchange is
  // then cancelled. An expiry already on its way when the reply came is not one.
  bool OnTimer(uint16_t msg, uint16_t handle);
  bool ReadChars(uint16_t count, std::string& into);
  void StopTimer();

  ISerialLink& link_;
  const size_t maxChars_;
  const Between between_;
  std::string TxFrame_;
  std::string RxBuffer_;
  char LastRxChar_ = 0;
  bool AwaitingReply_ = false;
  uint16_t TimeoutTicks_;
  uint16_t TimeoutTrigger_ = 0;
};

}  // namespace vidava
