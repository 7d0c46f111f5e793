/*
 * Keeps one-shot timers keyed by handle under one mutex. Set arms a timer at nowTick plus its
 * stored duration. TakeExpired deactivates and reports timers whose expiry tick has passed.
 * NextFiringTick tells a waiter when to check next.
 */
#include "serial/TimerList.h"

#include <algorithm>
#include <string>

#include "serial/ISerialLink.h"
#include "serial/TickClock.h"

namespace vidava {

uint16_t TimerList::Add() {
  std::lock_guard lock(mutex_);
  // Takes the lowest free handle from 1 up; emplace leaves an existing timer untouched, so only an
  // unused handle succeeds.
  for (uint16_t handle = 1; handle <= kLastHandle; ++handle) {
    if (timers_.emplace(handle, Timer{}).second) return handle;
  }
  throw SerialError(SerialError::Kind::BadHandle, "No free timer handle");
}

void TimerList::Set(uint16_t handle, uint32_t ticks, bool activate, int64_t nowTick) {
  std::lock_guard lock(mutex_);
  const auto it = timers_.find(handle);
  if (it == timers_.end()) {
    throw SerialError(SerialError::Kind::BadHandle, "Unknown timer " + std::to_string(handle));
  }
  Timer& timer = it->second;
  if (!activate) {
    timer.active = false;
    return;
  }
  // Zero ticks re-arms with the previous duration; longer durations are capped at kMaxTimerTicks.
  if (ticks != 0) timer.duration = std::min(ticks, kMaxTimerTicks);
  timer.expiry = nowTick + timer.duration;
  timer.active = true;
}

std::vector<uint16_t> TimerList::TakeExpired(int64_t nowTick) {
  std::lock_guard lock(mutex_);
  std::vector<uint16_t> fired;
  for (auto& [handle, timer] : timers_) {
    // Strictly past: set at tick 10 for 3 ticks, the expiry is 13 and the timer fires once nowTick
    // reaches 14.
    if (timer.active && nowTick > timer.expiry) {
      timer.active = false;
      fired.push_back(handle);
    }
  }
  return fired;
}

std::optional<int64_t> TimerList::NextFiringTick(std::optional<int64_t> afterTick) const {
  std::lock_guard lock(mutex_);
  std::optional<int64_t> next;
  for (const auto& [handle, timer] : timers_) {
    // One past expiry, matching TakeExpired's strict comparison.
    const int64_t firing = timer.expiry + 1;
    if (!timer.active || (afterTick && firing <= *afterTick)) continue;
    if (!next || firing < *next) next = firing;
  }
  return next;
}

}  // namespace vidava
