#include "serial/TriggerChannel.h"

#include <QCoreApplication>
#include <QMetaObject>
#include <QObject>
#include <condition_variable>
#include <mutex>

namespace vidava {

struct TriggerChannel::State {
  std::mutex mutex;
  std::condition_variable finished;
  bool aborted = false;  // guarded by mutex
  std::atomic<bool> waiting{false};
  std::atomic<int> depth{0};  // handlers running; changed only on the UI thread
  // UI thread only.
  Handler handler;
  std::function<void()> whenIdle;
};

namespace {

// Signals the dispatcher when a delivery is over, however the handler left.
class DeliveryDone {
 public:
  DeliveryDone(std::mutex& mutex, std::condition_variable& cv, bool& done)
      : mutex_(mutex), cv_(cv), done_(done) {}
  ~DeliveryDone() {
    {
      std::lock_guard lock(mutex_);
      done_ = true;
    }
    cv_.notify_all();
  }

 private:
  std::mutex& mutex_;
  std::condition_variable& cv_;
  bool& done_;
};

}  // namespace

TriggerChannel::TriggerChannel(Handler handler)
    : state_(std::make_shared<State>()), receiver_(new QObject) {
  state_->handler = std::move(handler);
}

TriggerChannel::~TriggerChannel() {
  Abort();
  state_->handler = nullptr;
  state_->whenIdle = nullptr;
  // Deleting the receiver drops queued events; inside one of its own calls it must wait.
  if (state_->depth > 0) {
    receiver_->deleteLater();
  } else {
    delete receiver_;
  }
}

void TriggerChannel::Deliver(uint16_t msg, uint16_t handle, uint16_t data,
                             std::chrono::milliseconds timeout) {
  auto done = std::make_shared<bool>(false);
  {
    std::lock_guard lock(state_->mutex);
    if (state_->aborted) return;
  }
  state_->waiting = true;
  QMetaObject::invokeMethod(
      receiver_, [state = state_, done, msg, handle, data] { Run(state, done, msg, handle, data); },
      Qt::QueuedConnection);
  {
    std::unique_lock lock(state_->mutex);
    state_->finished.wait_for(lock, timeout, [&] { return *done || state_->aborted; });
  }
  state_->waiting = false;
}

bool TriggerChannel::Delivering() const {
  return state_->waiting || state_->depth > 0;
}

void TriggerChannel::Abort() {
  {
    std::lock_guard lock(state_->mutex);
    state_->aborted = true;
  }
  state_->finished.notify_all();
}

void TriggerChannel::WhenIdle(std::function<void()> action) {
  state_->whenIdle = std::move(action);
  if (state_->depth == 0) PostIdleAction(state_);
}

void TriggerChannel::Run(const std::shared_ptr<State>& state, const std::shared_ptr<bool>& done,
                         uint16_t msg, uint16_t handle, uint16_t data) {
  DeliveryDone signal(state->mutex, state->finished, *done);
  {
    std::lock_guard lock(state->mutex);
    if (state->aborted || !state->handler) return;
  }
  // The depth is restored and a pending idle action posted even when the handler throws; the
  // exception itself goes on to the application's error box.
  struct Depth {
    const std::shared_ptr<State>& state;
    explicit Depth(const std::shared_ptr<State>& s) : state(s) { ++state->depth; }
    ~Depth() {
      if (--state->depth == 0 && state->whenIdle) PostIdleAction(state);
    }
  } depth(state);
  const Handler handler = state->handler;  // the handler may replace or drop the channel's copy
  handler(msg, handle, data);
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
