#pragma once

#include <string>
#include <vector>

namespace vidava {

// COMn names a device: VIDAVA_COM<n> in the environment when set (a full path, or a bus behind
// a device server: tcp://HOST:PORT or rfc2217://HOST:PORT), otherwise the n-th present serial
// device in the order /dev/ttyUSB*, /dev/ttyACM*, /dev/ttyS* (only those with a UART), each
// group in numeric order. "" when there is none.
std::string ComDevice(int comNumber);

// Where adapters are listed under names that stay the same whichever socket they are in.
inline constexpr const char* kSerialByIdDir = "/dev/serial/by-id";

struct ComPortInfo {
  std::string device;                  // "" when COMn names no device
  std::string problem;                 // "" when usable, else a short reason ("no device", ...)
  std::vector<std::string> byIdNames;  // other names of the device in the by-id folder
  bool answers = false;                // a network port that took a connection when asked
  std::string latency;                 // a USB adapter's latency timer note (LatencyNote)
};

// Where COMn points, found without opening or connecting to anything: problem is "no device",
// "no port number" (a network port named without one) or "".
ComPortInfo LocateComPort(int comNumber, const std::string& byIdDir = kSerialByIdDir);
// As LocateComPort, and also opens and closes the device (connects to a network port) to tell
// why it cannot be used. An opening raises DTR and RTS, which resets some devices: only on the
// user's request.
ComPortInfo DescribeComPort(int comNumber, const std::string& byIdDir = kSerialByIdDir);
// The second half of DescribeComPort, on a port already located: reads nothing of the
// environment, so it may run on a thread of its own while the caller's thread goes on (a
// connection may take seconds).
ComPortInfo ProbeComPort(ComPortInfo located);

// The entries of byIdDir that lead to the same device as path, as full paths, sorted.
std::vector<std::string> ByIdNames(const std::string& path,
                                   const std::string& byIdDir = kSerialByIdDir);

// The port numbers 1..50 offered when no valid port is configured: those whose device can
// be opened or is held by another program.
std::vector<int> PortCandidates();

// The present serial devices in COM order (without the environment's overrides).
std::vector<std::string> PresentSerialDevices();

}  // namespace vidava
