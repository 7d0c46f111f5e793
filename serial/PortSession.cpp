#include "serial/PortSession.h"

#include <algorithm>

#include "serial/ISerialLink.h"
#include "serial/TickClock.h"

namespace vidava {

using namespace std::chrono_literals;
using Direction = SerialDevice::Direction;
using WaitResult = SerialDevice::WaitResult;

namespace {

constexpr auto kPassInterval = 50ms;         // the dispatcher looks at least this often
constexpr auto kDeliveryTimeout = 3000ms;    // longest wait for the UI thread's handler
constexpr auto kOutputStopTimeout = 5000ms;  // longest wait for the output thread to stop
constexpr int kIdleWaitMs = 50;              // bound of every wait on the device

}  // namespace

PortSession::PortSession(std::unique_ptr<SerialDevice> device, TriggerChannel::Handler handler)
    : device_(std::move(device)), channel_(std::move(handler)) {}

PortSession::~PortSession() {
  RequestStop();
  Stop();
}

void PortSession::Start(const std::string& path, const LineFormat& format) {
  device_->Open(path);
  device_->Configure(format);
  device_->RaiseModemLines();
  lineThread_ = std::thread(&PortSession::LineEventLoop, this);
  dispatcher_ = std::thread(&PortSession::DispatchLoop, this);
  StartOutput();
}

void PortSession::RequestStop() {
  stop_ = true;
  stopOutput_ = true;
  channel_.Abort();
  device_->Interrupt(Direction::In);
  device_->Interrupt(Direction::Out);
  output_.Interrupt();
  WakeDispatcher();
}

void PortSession::Stop() {
  for (std::thread* t : {&lineThread_, &dispatcher_, &outputThread_}) {
    if (t->joinable()) t->join();
  }
  device_->Close();
}

void PortSession::SetTimerState(uint16_t handle, uint32_t ticks, bool activate) {
  timers_.Set(handle, ticks, activate, CurrentTick());
  WakeDispatcher();  // the next expiry may now be earlier
}

void PortSession::WriteText(const std::string& text) {
  const auto writeNow = [this](const char* data, size_t size) -> size_t {
    try {
      return device_->Write(data, size);
    } catch (const SerialError&) {
      return 0;  // left to the output thread, which drops what a vanished device cannot take
    }
  };
  if (!output_.Append(text, writeNow)) {
    throw SerialError(SerialError::Kind::NoRoom, "No room in the output queue");
  }
}

char PortSession::ReadChar() {
  char c = 0;
  if (!ring_.Pop(c)) throw SerialError(SerialError::Kind::NoData, "No character received");
  return c;
}

void PortSession::DiscardOutput() {
  StopOutput();
  output_.Clear();
  device_->Purge(Direction::Out);
  StartOutput();
}

void PortSession::DiscardInput() {
  device_->Purge(Direction::In);
  ring_.Clear();
}

void PortSession::StartOutput() {
  stopOutput_ = false;
  device_->ResetInterrupt(Direction::Out);
  {
    std::lock_guard lock(outputDoneMutex_);
    outputRunning_ = true;
  }
  outputThread_ = std::thread(&PortSession::OutputLoop, this);
}

void PortSession::StopOutput() {
  stopOutput_ = true;
  device_->Interrupt(Direction::Out);
  output_.Interrupt();
  {
    std::unique_lock lock(outputDoneMutex_);
    outputDone_.wait_for(lock, kOutputStopTimeout, [this] { return !outputRunning_; });
  }
  // Every wait of the output thread is short and its writes do not block, so it has
  // finished by now.
  if (outputThread_.joinable()) outputThread_.join();
}

void PortSession::WakeDispatcher() {
  {
    std::lock_guard lock(wakeMutex_);
    woken_ = true;
  }
  wake_.notify_all();  // the threads pausing on it check their own condition
}

// Sleeps until characters arrive, a timer is due, or a pass interval has gone by.
void PortSession::WaitForWork() {
  auto deadline = std::chrono::steady_clock::now() + kPassInterval;
  if (const auto next = timers_.NextFiringTick()) deadline = std::min(deadline, TickStart(*next));
  std::unique_lock lock(wakeMutex_);
  wake_.wait_until(lock, deadline, [this] { return woken_ || stop_; });
  woken_ = false;
}

bool PortSession::Pause(std::chrono::milliseconds duration) {
  std::unique_lock lock(wakeMutex_);
  wake_.wait_for(lock, duration, [this] { return stop_.load(); });
  return !stop_;
}

void PortSession::LineEventLoop() {
  char buffer[1024];
  while (!stop_) {
    const size_t room = ring_.Room();
    if (room == 0) {
      ring_.WaitForRoom(std::chrono::milliseconds(kIdleWaitMs));
      continue;
    }
    const WaitResult result = device_->Wait(Direction::In, kIdleWaitMs);
    if (result == WaitResult::Interrupted) break;
    if (result == WaitResult::Timeout) continue;
    size_t n = 0;
    try {
      if (result == WaitResult::Ready) n = device_->Read(buffer, std::min(room, sizeof buffer));
    } catch (const SerialError&) {
      n = 0;  // a vanished device: keep the port until the window closes it
    }
    if (n == 0) {
      if (!Pause(std::chrono::milliseconds(kIdleWaitMs))) break;  // hung up: do not spin
      continue;
    }
    ring_.Push(buffer, n);
    WakeDispatcher();
  }
}

void PortSession::DispatchLoop() {
  while (!stop_) {
    WaitForWork();
    if (stop_) break;
    // Characters first: a handler that completes a reply disarms its time-out before the
    // timers are looked at.
    if (const size_t available = ring_.Count(); available > 0) {
      const auto count = static_cast<uint16_t>(std::min<size_t>(available, 0xFFFF));
      channel_.Deliver(MsgTriggerAvail, count, count, kDeliveryTimeout);
    }
    for (const uint16_t handle : timers_.TakeExpired(CurrentTick())) {
      if (stop_) break;
      channel_.Deliver(MsgTriggerTimer, handle, 0, kDeliveryTimeout);
    }
  }
}

void PortSession::OutputLoop() {
  char chunk[256];
  size_t length = 0;
  size_t sent = 0;
  while (!stopOutput_) {
    if (sent == length) {
      if (length > 0) output_.Sent();
      length = output_.Take(chunk, sizeof chunk, std::chrono::milliseconds(kIdleWaitMs));
      sent = 0;
      continue;
    }
    try {
      sent += device_->Write(chunk + sent, length - sent);
    } catch (const SerialError&) {
      sent = length;  // the device is gone; these characters cannot be sent
    }
    if (sent < length && device_->Wait(Direction::Out, kIdleWaitMs) == WaitResult::HungUp) {
      if (!Pause(std::chrono::milliseconds(kIdleWaitMs))) break;
    }
  }
  {
    std::lock_guard lock(outputDoneMutex_);
    outputRunning_ = false;
  }
  outputDone_.notify_all();
}

}  // namespace vidava
