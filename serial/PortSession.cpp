#include "serial/PortSession.h"

#include <algorithm>
#include <limits>

#include "serial/ISerialLink.h"
#include "serial/TickClock.h"

namespace vidava {

using namespace std::chrono_literals;
using Direction = SerialDevice::Direction;

namespace {

// A batch without a line feed is handed over after this at the latest, however busy the line.
constexpr auto kGatherLimit = 50ms;
constexpr int64_t kNoDeadline = std::numeric_limits<int64_t>::max();
constexpr int64_t kDeciding = 0;

int64_t Nanos(std::chrono::steady_clock::time_point t) {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(t.time_since_epoch()).count();
}

int64_t CharacterTimeNs(const LineFormat& format) {
  const int bits =
      1 + format.dataBits + (format.parity == TParity::pNone ? 0 : 1) + format.stopBits;
  return 1'000'000'000LL * bits / std::max(format.baud, 1);
}

}  // namespace

PortSession::PortSession(std::unique_ptr<SerialDevice> device, TriggerChannel::Handler handler)
    : device_(std::move(device)),
      channel_(std::move(handler), [this](bool fresh) { DrainEvents(fresh); }) {}

PortSession::~PortSession() {
  RequestStop();
  Stop();
}

void PortSession::Start(const std::string& path, const LineFormat& format) {
  device_->Open(path);
  Configure(format);
  device_->RaiseModemLines();
  worker_ = std::thread(&PortSession::Work, this);
}

void PortSession::Configure(const LineFormat& format) {
  device_->Configure(format);
  gatherGapNs_ = 2 * CharacterTimeNs(format);
}

void PortSession::RequestStop() {
  stop_ = true;
  channel_.Abort();
  device_->Wake();
}

void PortSession::Stop() {
  if (worker_.joinable()) worker_.join();
  device_->Close();
}

void PortSession::SetTimerState(uint16_t handle, uint32_t ticks, bool activate) {
  timers_.Set(handle, ticks, activate, CurrentTick());
  // The worker sleeps until the next thing it knows of: wake it when that is now earlier.
  if (const auto next = timers_.NextFiringTick()) {
    const int64_t sleepUntil = sleepUntil_;
    if (sleepUntil == kDeciding || Nanos(TickStart(*next)) < sleepUntil) device_->Wake();
    return;
  }
  // Nothing is armed, but the worker may still sleep until an old expiry. A handler usually
  // arms the next time-out at once, so inside a delivery this waits for the end of the pass.
  if (channel_.Delivering()) {
    idleCheck_ = true;
  } else {
    WakeFromOldExpiry();
  }
}

void PortSession::WakeFromOldExpiry() {
  const int64_t sleepUntil = sleepUntil_;
  if (!timers_.NextFiringTick() && sleepUntil != kDeciding && sleepUntil != kNoDeadline)
    device_->Wake();
}

void PortSession::WriteText(const std::string& text) {
  const auto writeNow = [this](const char* data, size_t size) -> size_t {
    try {
      return device_->Write(data, size);
    } catch (const SerialError&) {
      return 0;  // left to the worker, which drops what a vanished device cannot take
    }
  };
  if (!output_.Append(text, writeNow)) {
    throw SerialError(SerialError::Kind::NoRoom, "No room in the output queue");
  }
  if (!output_.Empty()) device_->Wake();  // the worker waits until the device takes more
}

char PortSession::ReadChar() {
  char c = 0;
  if (!ring_.Pop(c)) throw SerialError(SerialError::Kind::NoData, "No character received");
  if (inputPaused_.exchange(false)) device_->Wake();  // there is room again
  return c;
}

void PortSession::DiscardOutput() {
  output_.Clear([this] { device_->Purge(Direction::Out); });
}

void PortSession::DiscardInput() {
  device_->Purge(Direction::In);
  ring_.Clear();
  if (inputPaused_.exchange(false)) device_->Wake();
}

void PortSession::Work() {
  while (!stop_) {
    const auto deadline = NextDeadline();
    // Set before the ring is looked at, so that a reader making room meanwhile sees it.
    inputPaused_ = true;
    const bool watchInput = !hungUp_ && ring_.Room() > 0;
    if (watchInput || hungUp_) inputPaused_ = false;
    const bool watchOutput = !hungUp_ && !output_.Empty();
    const Readiness ready = device_->Wait(watchInput, watchOutput, deadline);
    if (stop_) break;
    if (ready.readable || ready.hungUp) ReadInput(ready.hungUp);
    if (ready.writable) WriteOutput();
    if (hungUp_) output_.Clear();  // a vanished device takes nothing more
    HandOver();
  }
}

// The earliest of: the end of a batch's gathering, the next timer, and the moment a pass held
// up by a handler under a modal box gives way to a nested one. None: sleep until woken.
std::optional<PortSession::Clock::time_point> PortSession::NextDeadline() {
  sleepUntil_ = kDeciding;
  std::optional<Clock::time_point> deadline = gatherUntil_;
  const auto earliest = [&deadline](Clock::time_point t) {
    if (!deadline || t < *deadline) deadline = t;
  };
  // While a pass is posted, timers already due are its to take; waiting for them would spin.
  const auto after = channel_.Posted() ? std::optional(CurrentTick()) : std::nullopt;
  if (const auto tick = timers_.NextFiringTick(after)) earliest(TickStart(*tick));
  if (const auto nesting = channel_.NestingDue()) earliest(*nesting);
  sleepUntil_ = deadline ? Nanos(*deadline) : kNoDeadline;
  return deadline;
}

void PortSession::ReadInput(bool hungUp) {
  char buffer[1024];
  size_t total = 0;
  bool endsLine = false;
  for (;;) {
    const size_t room = std::min(ring_.Room(), sizeof buffer);
    if (room == 0) break;
    size_t n = 0;
    try {
      n = device_->Read(buffer, room);
    } catch (const SerialError& error) {
      hungUp = true;  // a vanished device: keep the port, idle, until the window closes it
      NoteHangUp(error.what());
    }
    if (n == 0) break;
    ring_.Push(buffer, n);
    total += n;
    endsLine = buffer[n - 1] == '\n';
    if (n < room) break;
  }
  if (hungUp) NoteHangUp("the port hung up");
  hungUp_ = hungUp_ || hungUp;
  if (total == 0) return;
  // A complete line goes at once; other characters wait for the rest of their burst, two
  // character times after the last one, so a paced line costs one hand-over per reply.
  const auto now = Clock::now();
  if (!gatherStart_) gatherStart_ = now;
  gatherUntil_ = endsLine ? now
                          : std::min(now + std::chrono::nanoseconds(gatherGapNs_.load()),
                                     *gatherStart_ + kGatherLimit);
}

void PortSession::NoteHangUp(const std::string& reason) {
  std::lock_guard lock(hangUpMutex_);
  if (hangUpReason_.empty()) hangUpReason_ = reason;
}

std::string PortSession::HangUpReason() const {
  std::lock_guard lock(hangUpMutex_);
  return hangUpReason_;
}

void PortSession::WriteOutput() {
  output_.WritePending([this](const char* data, size_t size) -> size_t {
    try {
      return device_->Write(data, size);
    } catch (const SerialError&) {
      return size;  // the device is gone; these characters cannot be sent
    }
  });
}

void PortSession::HandOver() {
  const auto now = Clock::now();
  bool post = false;
  if (gatherUntil_ && (now >= *gatherUntil_ || hungUp_)) {
    gatherStart_.reset();
    gatherUntil_.reset();
    post = true;
  }
  if (const auto tick = timers_.NextFiringTick(); tick && *tick <= CurrentTick()) post = true;
  if (const auto nesting = channel_.NestingDue(); nesting && now >= *nesting) post = true;
  if (!post) return;
  channel_.Post([this] {
    // Characters waiting go first: their handler may disarm a time-out due in the same pass,
    // so the timers are then looked at on the UI thread after it.
    if (!ring_.HasUnannounced()) TakeExpiredTimers();
  });
}

void PortSession::DrainEvents(bool fresh) {
  DeliverDue(fresh);
  if (idleCheck_) {
    idleCheck_ = false;
    WakeFromOldExpiry();
  }
}

void PortSession::DeliverDue(bool fresh) {
  for (;;) {
    if (const auto handle = NextFiredTimer()) {
      if (!channel_.Deliver(MsgTriggerTimer, *handle, 0)) return;
      continue;
    }
    bool delivered = false;
    // A pass announces every unread character; a second look only characters new since.
    if (fresh || ring_.HasUnannounced()) {
      if (const size_t available = ring_.Announce(); available > 0) {
        const auto count = static_cast<uint16_t>(std::min<size_t>(available, 0xFFFF));
        if (!channel_.Deliver(MsgTriggerAvail, count, count)) return;
        delivered = true;
      }
    }
    fresh = false;
    if (TakeExpiredTimers()) continue;
    if (!delivered) return;
  }
}

bool PortSession::TakeExpiredTimers() {
  const std::vector<uint16_t> expired = timers_.TakeExpired(CurrentTick());
  if (expired.empty()) return false;
  std::lock_guard lock(firedMutex_);
  fired_.insert(fired_.end(), expired.begin(), expired.end());
  return true;
}

std::optional<uint16_t> PortSession::NextFiredTimer() {
  std::lock_guard lock(firedMutex_);
  if (fired_.empty()) return std::nullopt;
  const uint16_t handle = fired_.front();
  fired_.pop_front();
  return handle;
}

}  // namespace vidava
