#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QObject;

namespace vidava {

// Hands the worker's events to the thread that created the channel (the UI thread) through
// its Qt event loop. The worker asks for a pass; the UI thread then runs the drain, which
// delivers, one at a time, everything due, and looks again until nothing is left. While a pass
// is posted or running, whatever falls due is left to it, so a busy line costs one hand-over
// per batch of characters and the worker never waits for the UI thread.
class TriggerChannel {
 public:
  using Handler = std::function<void(uint16_t msg, uint16_t handle, uint16_t data)>;
  // UI thread: delivers what is due through Deliver; fresh on the first drain of a pass.
  using Drain = std::function<void(bool fresh)>;
  using Clock = std::chrono::steady_clock;

  // A handler that keeps the UI thread this long (a modal box) gets the next pass nested.
  static constexpr std::chrono::milliseconds kDeliveryTimeout{3000};

  TriggerChannel(Handler handler, Drain drain);  // on the UI thread
  ~TriggerChannel();                             // on the UI thread
  TriggerChannel(const TriggerChannel&) = delete;
  TriggerChannel& operator=(const TriggerChannel&) = delete;

  // Worker: asks for a pass. When none is posted or the posted one has waited
  // kDeliveryTimeout, runs prepare (still under the channel's lock) and posts one; otherwise
  // the pass in progress is told to look again before it ends.
  void Post(const std::function<void()>& prepare = nullptr);
  // Worker: true while a pass is posted or running.
  bool Posted() const;
  // Worker: when a Post left to a pass in progress should post a nested pass instead.
  std::optional<Clock::time_point> NestingDue() const;

  // UI thread, from the drain: calls the handler; false (and nothing called) once aborted.
  bool Deliver(uint16_t msg, uint16_t handle, uint16_t data);

  // True while a handler of this channel runs (perhaps under a modal box).
  bool Delivering() const;

  // UI thread: no handler is called after this.
  void Abort();
  // UI thread: runs action from the event loop once no handler of this channel is running.
  void WhenIdle(std::function<void()> action);

 private:
  struct State;
  static void Run(const std::shared_ptr<State>& state);
  static void PostRun(const std::shared_ptr<State>& state);  // with the state's lock held
  static void PostIdleAction(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
};

}  // namespace vidava
