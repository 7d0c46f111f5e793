#pragma once

#include <linux/serial.h>

#include <functional>

namespace vidava {

// The driver's serial settings calls (TIOCGSERIAL, TIOCSSERIAL): a seam around ioctl so a
// test can stand in for a driver. Each returns 0 or -1 with errno, as ioctl does.
struct SerialInfoCalls {
  std::function<int(int fd, serial_struct* info)> get;
  std::function<int(int fd, const serial_struct* info)> set;
};
SerialInfoCalls SystemSerialInfoCalls();

// Asks the driver to hand received characters on at once (ASYNC_LOW_LATENCY; a USB adapter of
// the FTDI kind then sets its latency timer to 1 ms instead of holding bytes for 16 ms). True
// when the flag is set; false where the driver refuses or has no such settings (a
// pseudo-terminal, a network port), and the port works as before.
bool RequestLowLatency(int fd, const SerialInfoCalls& calls);

}  // namespace vidava
