#pragma once

#include <QObject>
#include <deque>
#include <functional>

namespace vidava::monitor {

// Work that must not run inside the engine's step: file dialogs and message boxes are modal,
// and their event loop would deliver the line's next events into a step, and into the port's
// event delivery, that have not returned. Queued there, it runs from the event loop once both
// have, in order and one at a time (work queued while a box is open waits for it to close).
class AfterStep {
 public:
  explicit AfterStep(QObject& owner) : owner_(owner) {}
  void Queue(std::function<void()> work);

 private:
  void Run();

  QObject& owner_;
  std::deque<std::function<void()>> queued_;
  bool running_ = false;
};

}  // namespace vidava::monitor
