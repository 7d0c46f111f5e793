#include "serial/TriggerChannel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <exception>
#include <mutex>

namespace vidava {

struct TriggerChannel::State {
  mutable std::mutex mutex;
  bool aborted = false;         // guarded by mutex
  bool posted = false;          // a pass is queued or running; guarded by mutex
  bool again = false;           // the worker asked for a pass meanwhile; guarded by mutex
  Clock::time_point postedAt;   // guarded by mutex
  std::atomic<int> depth{0};    // handlers running; changed only on the UI thread
  QObject* receiver = nullptr;  // lives on the UI thread; queued passes die with it
  // UI thread only.
  Handler handler;
  Drain drain;
  std::function<void()> whenIdle;
};

TriggerChannel::TriggerChannel(Handler handler, Drain drain) : state_(std::make_shared<State>()) {
  state_->receiver = new QObject;
  state_->handler = std::move(handler);
  state_->drain = std::move(drain);
}

TriggerChannel::~TriggerChannel() {
  Abort();
  state_->handler = nullptr;
  state_->drain = nullptr;
  state_->whenIdle = nullptr;
  // Deleting the receiver drops queued passes; inside one of its own calls it must wait.
  if (state_->depth > 0) {
    state_->receiver->deleteLater();
  } else {
    delete state_->receiver;
  }
}

void TriggerChannel::Post(const std::function<void()>& prepare) {
  std::lock_guard lock(state_->mutex);
  if (state_->aborted) return;
  if (state_->posted && Clock::now() - state_->postedAt < kDeliveryTimeout) {
    state_->again = true;
    return;
  }
  if (prepare) prepare();
  PostRun(state_);
}

bool TriggerChannel::Posted() const {
  std::lock_guard lock(state_->mutex);
  return state_->posted;
}

std::optional<TriggerChannel::Clock::time_point> TriggerChannel::NestingDue() const {
  std::lock_guard lock(state_->mutex);
  if (!state_->posted || !state_->again) return std::nullopt;
  return state_->postedAt + kDeliveryTimeout;
}

void TriggerChannel::PostRun(const std::shared_ptr<State>& state) {
  state->posted = true;
  state->again = false;
  state->postedAt = Clock::now();
  QMetaObject::invokeMethod(
      state->receiver, [state] { Run(state); }, Qt::QueuedConnection);
}

void TriggerChannel::Run(const std::shared_ptr<State>& state) {
  // A handler's exception goes on to the application's error box; a new pass takes up
  // whatever it left, so the link keeps delivering.
  struct Resume {
    const std::shared_ptr<State>& state;
    int exceptions = std::uncaught_exceptions();
    ~Resume() {
      if (std::uncaught_exceptions() == exceptions) return;
      std::lock_guard lock(state->mutex);
      if (!state->aborted) PostRun(state);
    }
  } resume{state};
  for (bool fresh = true;; fresh = false) {
    {
      std::lock_guard lock(state->mutex);
      if (state->aborted || !state->drain) return;
    }
    const Drain drain = state->drain;  // a handler may close the port and drop the channel's
    drain(fresh);
    std::lock_guard lock(state->mutex);
    if (!state->again || state->aborted) {
      state->posted = false;
      return;
    }
    state->again = false;
  }
}

bool TriggerChannel::Deliver(uint16_t msg, uint16_t handle, uint16_t data) {
  const std::shared_ptr<State> state = state_;  // the handler may release the channel
  {
    std::lock_guard lock(state->mutex);
    if (state->aborted || !state->handler) return false;
  }
  // The depth is restored and a pending idle action posted even when the handler throws.
  struct Depth {
    const std::shared_ptr<State>& state;
    explicit Depth(const std::shared_ptr<State>& s) : state(s) { ++state->depth; }
    ~Depth() {
      if (--state->depth == 0 && state->whenIdle) PostIdleAction(state);
    }
  } depth(state);
  const Handler handler = state->handler;  // the handler may replace or drop the channel's copy
  handler(msg, handle, data);
  return true;
}

bool TriggerChannel::Delivering() const {
  return state_->depth > 0;
}

void TriggerChannel::Abort() {
  std::lock_guard lock(state_->mutex);
  state_->aborted = true;
}

void TriggerChannel::WhenIdle(std::function<void()> action) {
  state_->whenIdle = std::move(action);
  if (state_->depth == 0) PostIdleAction(state_);
}

void TriggerChannel::PostIdleAction(const std::shared_ptr<State>& state) {
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [weak = std::weak_ptr<State>(state)] {
        const std::shared_ptr<State> alive = weak.lock();
        if (!alive || alive->depth > 0 || !alive->whenIdle) return;
        const std::function<void()> action = std::move(alive->whenIdle);
        alive->whenIdle = nullptr;
        action();
      },
      Qt::QueuedConnection);
}

}  // namespace vidava
