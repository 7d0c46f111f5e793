/*
 * Queues work and runs it later from a zero-delay timer, in first-in first-out order.
 */
#include "monitor/AfterStep.h"

#include <QTimer>

namespace vidava::monitor {

void AfterStep::Queue(std::function<void()> work) {
  queued_.push_back(std::move(work));
  if (!running_) QTimer::singleShot(0, &owner_, [this] { Run(); });
}

void AfterStep::Run() {
  // A timer set before Run started can fire inside a modal box's loop; returning leaves the queue
  // to the outer loop.
  if (running_) return;
  running_ = true;
  while (!queued_.empty()) {
    const std::function<void()> work = std::move(queued_.front());
    queued_.pop_front();
    work();
  }
  running_ = false;
}

}  // namespace vidava::monitor
