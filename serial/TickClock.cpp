/*
 * Maps steady-clock time to 55 ms ticks, and a tick back to the moment it starts.
 */
#include "serial/TickClock.h"

namespace vidava {

using std::chrono::milliseconds;
using std::chrono::steady_clock;

int64_t CurrentTick() {
  const auto ms =
      std::chrono::duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  // Integer division floors, so 109 ms is tick 1 and 110 ms is tick 2.
  return ms / kTickMs;
}

steady_clock::time_point TickStart(int64_t tick) {
  return steady_clock::time_point(milliseconds(tick * kTickMs));
}

}  // namespace vidava
