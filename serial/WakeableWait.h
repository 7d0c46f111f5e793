#pragma once

#include <chrono>
#include <optional>

namespace vidava {

// What a device's descriptor is ready for after a wait.
struct Readiness {
  bool readable = false;
  bool writable = false;
  bool hungUp = false;  // the far end is gone: no more characters will come
  bool woken = false;   // Wake was called
};

// A wait on one descriptor that another thread can cut short: an event descriptor beside it.
// The POSIX devices (a terminal, a socket) share it.
class WakeableWait {
 public:
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;

  WakeableWait();
  ~WakeableWait();
  WakeableWait(const WakeableWait&) = delete;
  WakeableWait& operator=(const WakeableWait&) = delete;

  // Blocks until fd is ready for what is watched, hangs up, Wake is called or the deadline
  // passes (none: no bound). A pending Wake is consumed. fd < 0 watches only the wake-up.
  Readiness Wait(int fd, bool watchInput, bool watchOutput, Deadline deadline);
  // Any thread: the current or next Wait returns at once.
  void Wake();

 private:
  int event_ = -1;
};

}  // namespace vidava
