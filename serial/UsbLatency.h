#pragma once

#include <optional>
#include <string>

namespace vidava {

// Where the kernel lists USB serial ports, each with its driver's settings.
inline constexpr const char* kUsbSerialDir = "/sys/bus/usb-serial/devices";

// The latency timer in ms of the USB adapter behind device (a path or a link to it): how long
// the adapter holds received bytes before passing them on. None when the device is no USB
// serial port or its driver has no such timer.
std::optional<int> AdapterLatencyTimer(const std::string& device,
                                       const std::string& usbSerialDir = kUsbSerialDir);

// A line for the port's tool tip: "" without a latency timer, "latency timer 1 ms", or above
// 1 ms a warning with the command that lowers it (the program asks for 1 ms when it opens the
// port; a timer still above is one the driver did not lower).
std::string LatencyNote(const std::string& device, const std::string& usbSerialDir = kUsbSerialDir);

}  // namespace vidava
