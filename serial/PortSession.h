#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "serial/OutputQueue.h"
#include "serial/ReceiveRing.h"
#include "serial/SerialDevice.h"
#include "serial/TimerList.h"
#include "serial/TriggerChannel.h"

namespace vidava {

// One opening of a port: the device, its buffers and timers, and one worker thread that
// sleeps on the device until characters arrive, the device can take queued output, a timer
// falls due or the UI thread wakes it. Created and driven by the UI thread.
class PortSession {
 public:
  PortSession(std::unique_ptr<SerialDevice> device, TriggerChannel::Handler handler);
  ~PortSession();  // stops and joins the worker, closes the device
  PortSession(const PortSession&) = delete;
  PortSession& operator=(const PortSession&) = delete;

  // Opens and configures the device and starts the worker; throws SerialError.
  void Start(const std::string& path, const LineFormat& format);
  void Configure(const LineFormat& format);

  // Closing: the worker is told to stop and no further handler is called. Stop finishes it.
  void RequestStop();
  void Stop();
  bool Delivering() const { return channel_.Delivering(); }
  void WhenIdle(std::function<void()> action) { channel_.WhenIdle(std::move(action)); }

  uint16_t AddTimer() { return timers_.Add(); }
  void SetTimerState(uint16_t handle, uint32_t ticks, bool activate);
  void WriteText(const std::string& text);
  char ReadChar();
  void DiscardOutput();
  void DiscardInput();
  // Why the device stopped carrying characters; "" while it works.
  std::string HangUpReason() const;

 private:
  using Clock = std::chrono::steady_clock;

  void Work();
  std::optional<Clock::time_point> NextDeadline();
  void ReadInput(bool hungUp);
  void NoteHangUp(const std::string& reason);  // the first reason stays
  void HandOver();
  void WriteOutput();
  // UI thread: delivers, one at a time, what is due: timers the worker took first, then
  // characters, then the timers due after their handler.
  void DrainEvents(bool fresh);
  void DeliverDue(bool fresh);
  // UI thread: with nothing armed, the worker need not wake at the expiry it sleeps until.
  void WakeFromOldExpiry();
  bool TakeExpiredTimers();  // into fired_; true when any
  std::optional<uint16_t> NextFiredTimer();

  std::unique_ptr<SerialDevice> device_;
  ReceiveRing ring_;
  OutputQueue output_;
  TimerList timers_;
  TriggerChannel channel_;

  std::atomic<bool> stop_{false};
  // The ring is full, so the worker does not read the device until a reader makes room.
  std::atomic<bool> inputPaused_{false};
  // When the worker wakes next (nanoseconds of the steady clock; 0 while it decides): arming a
  // timer that fires earlier wakes it.
  std::atomic<int64_t> sleepUntil_{0};
  // Two character times of the line: how long a batch without a line feed waits for more.
  std::atomic<int64_t> gatherGapNs_{0};
  std::mutex firedMutex_;
  std::deque<uint16_t> fired_;  // timers taken when they fell due, not yet delivered

  bool idleCheck_ = false;  // UI thread: the last armed timer went during a delivery

  mutable std::mutex hangUpMutex_;
  std::string hangUpReason_;  // written once by the worker

  // Worker only.
  bool hungUp_ = false;
  std::optional<Clock::time_point> gatherStart_;
  std::optional<Clock::time_point> gatherUntil_;

  std::thread worker_;
};

}  // namespace vidava
