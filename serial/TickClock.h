#pragma once

#include <chrono>
#include <cstdint>

namespace vidava {

// Timers count in ticks of 55 ms from an arbitrary origin (the steady clock's).
constexpr int kTickMs = 55;
constexpr uint32_t kMaxTimerTicks = 39045157;

int64_t CurrentTick();
// The moment tick begins.
std::chrono::steady_clock::time_point TickStart(int64_t tick);

}  // namespace vidava
