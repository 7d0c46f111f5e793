#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace vidava::recorder {

// How long a sampling cycle takes, from the tick that starts it to its completion. A cycle
// longer than the sample time makes the next tick find it still running, so lines come less
// often than the record file's header says.
class CycleClock {
 public:
  using Clock = std::chrono::steady_clock;

  void CycleStarted(Clock::time_point at = Clock::now()) { start_ = at; }
  // Seconds since the cycle started; nothing when no start was seen (a cycle begun by START).
  std::optional<double> CycleCompleted(Clock::time_point at = Clock::now());

 private:
  std::optional<Clock::time_point> start_;
};

// "2.1 s": a cycle time with one decimal.
std::string CycleTimeText(double seconds);

}  // namespace vidava::recorder
