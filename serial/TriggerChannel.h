#pragma once

#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class QObject;

namespace vidava {

// Hands the dispatcher's events to the thread that created the channel (the UI thread) as
// queued calls into its Qt event loop, and lets the dispatcher wait until each is handled.
class TriggerChannel {
 public:
  using Handler = std::function<void(uint16_t msg, uint16_t handle, uint16_t data)>;

  explicit TriggerChannel(Handler handler);  // on the UI thread
  ~TriggerChannel();                         // on the UI thread
  TriggerChannel(const TriggerChannel&) = delete;
  TriggerChannel& operator=(const TriggerChannel&) = delete;

  // Dispatcher: posts the event and waits until its handler has finished, at most timeout,
  // or until Abort.
  void Deliver(uint16_t msg, uint16_t handle, uint16_t data, std::chrono::milliseconds timeout);

  // True while the dispatcher waits for a delivery or a handler of this channel runs.
  bool Delivering() const;

  // UI thread: no handler is called after this, and a waiting Deliver returns at once.
  void Abort();
  // UI thread: runs action from the event loop once no handler of this channel is running
  // (a handler may be on the stack under a modal box).
  void WhenIdle(std::function<void()> action);

 private:
  struct State;
  static void Run(const std::shared_ptr<State>& state, const std::shared_ptr<bool>& done,
                  uint16_t msg, uint16_t handle, uint16_t data);
  static void PostIdleAction(const std::shared_ptr<State>& state);

  std::shared_ptr<State> state_;
  QObject* receiver_;
};

}  // namespace vidava
