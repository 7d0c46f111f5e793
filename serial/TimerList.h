#pragma once

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <vector>

namespace vidava {

// The one-shot timers of an open port, counted in ticks. Armed by the UI thread, checked by
// the link's worker when it wakes and by the UI thread after each delivery.
class TimerList {
 public:
  uint16_t Add();  // a new inactive timer; throws SerialError when no handle is free
  // Activate: a non-zero ticks becomes the stored duration; expires at nowTick + duration.
  void Set(uint16_t handle, uint32_t ticks, bool activate, int64_t nowTick);
  // Deactivates and returns every active timer whose expiry nowTick has passed.
  std::vector<uint16_t> TakeExpired(int64_t nowTick);
  // The first tick at which an active timer fires, if any is active; with afterTick, the
  // first such tick later than it (timers already due are left out).
  std::optional<int64_t> NextFiringTick(std::optional<int64_t> afterTick = std::nullopt) const;

 private:
  struct Timer {
    uint32_t duration = 0;
    int64_t expiry = 0;
    bool active = false;
  };
  static constexpr uint16_t kLastHandle = 0x7FFF;  // handles are positive 16-bit values

  mutable std::mutex mutex_;
  std::map<uint16_t, Timer> timers_;
};

}  // namespace vidava
