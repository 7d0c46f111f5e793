/*
 * Times a cycle on the steady clock from a stored start, and formats seconds with one decimal.
 */
#include "recording/CycleClock.h"

#include <cstdio>

namespace vidava::recorder {

std::optional<double> CycleClock::CycleCompleted(Clock::time_point at) {
  if (!start_) return std::nullopt;
  const std::chrono::duration<double> took = at - *start_;
  // Cleared so that a second completion without a new start yields nothing.
  start_.reset();
  return took.count();
}

std::string CycleTimeText(double seconds) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f s", seconds);
  return text;
}

}  // namespace vidava::recorder
