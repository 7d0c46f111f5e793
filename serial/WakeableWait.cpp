/*
 * Blocks on a device descriptor with ppoll alongside an eventfd, so another thread can end a wait
 * by writing to the eventfd. Wait reports which descriptors became ready and drains the eventfd.
 * Without a semaphore flag the read empties the whole counter, so several Wakes before a Wait end
 * only that one wait.
 */
#include "serial/WakeableWait.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include <cstdint>
#include <ctime>

namespace vidava {

// Non-blocking, so Wake never blocks on a full counter and the drain in Wait never blocks on an
// empty one.
WakeableWait::WakeableWait() : event_(eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC)) {}

WakeableWait::~WakeableWait() {
  if (event_ >= 0) ::close(event_);
}

Readiness WakeableWait::Wait(int fd, bool watchInput, bool watchOutput, Deadline deadline) {
  pollfd fds[2] = {{event_, POLLIN, 0}, {fd, 0, 0}};
  if (watchInput) fds[1].events |= POLLIN;
  if (watchOutput) fds[1].events |= POLLOUT;
  // A descriptor watched for nothing still reports a hang-up, which would end every wait.
  const nfds_t count = fd >= 0 && fds[1].events != 0 ? 2 : 1;
  timespec timeout{};
  timespec* bound = nullptr;
  if (deadline) {
    // A deadline already past becomes a zero timeout, so ppoll only checks readiness without
    // blocking.
    const auto left = std::max(*deadline - std::chrono::steady_clock::now(),
                               std::chrono::steady_clock::duration::zero());
    const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(left).count();
    timeout = {static_cast<time_t>(ns / 1000000000), static_cast<long>(ns % 1000000000)};
    bound = &timeout;
  }
  Readiness ready;
  if (ppoll(fds, count, bound, nullptr) <= 0) return ready;  // EINTR counts as a short wait
  if (fds[0].revents != 0) {
    uint64_t wakes = 0;
    // Reading resets the eventfd counter to zero, so earlier Wakes do not end later waits.
    [[maybe_unused]] const ssize_t n = ::read(event_, &wakes, sizeof wakes);
    ready.woken = true;
  }
  // With only the eventfd polled, the device reports no readiness.
  const short revents = count == 2 ? fds[1].revents : 0;
  ready.readable = (revents & POLLIN) != 0;
  ready.writable = (revents & POLLOUT) != 0;
  ready.hungUp = (revents & (POLLHUP | POLLERR | POLLNVAL)) != 0;
  return ready;
}

void WakeableWait::Wake() {
  const uint64_t one = 1;
  [[maybe_unused]] const ssize_t n = ::write(event_, &one, sizeof one);
}

}  // namespace vidava
