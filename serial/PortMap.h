#pragma once

#include <string>
#include <vector>

namespace vidava {

// COMn names a device: VIDAVA_COM<n> in the environment when set (a full path), otherwise the
// n-th present serial device in the order /dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS* (only those
// with a UART), each group in numeric order. "" when there is none.
std::string ComDevice(int comNumber);

struct ComPortInfo {
  std::string device;   // "" when COMn names no device
  std::string problem;  // "" when usable, else a short reason ("no device", "in use", ...)
};
ComPortInfo DescribeComPort(int comNumber);

// The port numbers 1..50 offered when no valid port is configured: those whose device can
// be opened or is held by another program.
std::vector<int> PortCandidates();

// The present serial devices in COM order (without the environment's overrides).
std::vector<std::string> PresentSerialDevices();

}  // namespace vidava
