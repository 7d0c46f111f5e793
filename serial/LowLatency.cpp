/*
 * Sets the driver's low-latency flag through the given calls. It reads the serial settings,
 * returns true without writing when the flag is already on, and otherwise sets the flag and
 * reports whether that write succeeded.
 */
#include "serial/LowLatency.h"

#include <sys/ioctl.h>

namespace vidava {

SerialInfoCalls SystemSerialInfoCalls() {
  return {[](int fd, serial_struct* info) { return ioctl(fd, TIOCGSERIAL, info); },
          [](int fd, const serial_struct* info) { return ioctl(fd, TIOCSSERIAL, info); }};
}

bool RequestLowLatency(int fd, const SerialInfoCalls& calls) {
  serial_struct info{};
  if (calls.get(fd, &info) != 0) return false;
  if (info.flags & ASYNC_LOW_LATENCY) return true;
  info.flags |= ASYNC_LOW_LATENCY;
  return calls.set(fd, &info) == 0;
}

}  // namespace vidava
