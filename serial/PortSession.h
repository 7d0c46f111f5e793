#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "serial/OutputQueue.h"
#include "serial/ReceiveRing.h"
#include "serial/SerialDevice.h"
#include "serial/TimerList.h"
#include "serial/TriggerChannel.h"

namespace vidava {

// One opening of a port: the device, its buffers and timers, and the three worker threads
// (line events, dispatcher, output). Created and driven by the UI thread.
class PortSession {
 public:
  PortSession(std::unique_ptr<SerialDevice> device, TriggerChannel::Handler handler);
  ~PortSession();  // stops and joins the threads, closes the device
  PortSession(const PortSession&) = delete;
  PortSession& operator=(const PortSession&) = delete;

  // Opens and configures the device and starts the threads; throws SerialError.
  void Start(const std::string& path, const LineFormat& format);
  void Configure(const LineFormat& format) { device_->Configure(format); }

  // Closing: the threads are told to stop and no further handler is called. Stop finishes it.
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

 private:
  void LineEventLoop();
  void DispatchLoop();
  void OutputLoop();
  void StartOutput();
  void StopOutput();
  void WakeDispatcher();
  void WaitForWork();
  bool Pause(std::chrono::milliseconds duration);  // false when stopping

  std::unique_ptr<SerialDevice> device_;
  ReceiveRing ring_;
  OutputQueue output_;
  TimerList timers_;
  TriggerChannel channel_;

  std::atomic<bool> stop_{false};
  std::atomic<bool> stopOutput_{false};
  std::mutex wakeMutex_;
  std::condition_variable wake_;
  bool woken_ = false;  // guarded by wakeMutex_
  std::mutex outputDoneMutex_;
  std::condition_variable outputDone_;
  bool outputRunning_ = false;  // guarded by outputDoneMutex_

  std::thread lineThread_;
  std::thread dispatcher_;
  std::thread outputThread_;
};

}  // namespace vidava
