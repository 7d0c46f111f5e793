#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "serial/ISerialLink.h"
#include "serial/WakeableWait.h"

namespace vidava {

struct LineFormat {
  int baud = 9600;
  TParity parity = TParity::pEven;
  uint16_t dataBits = 7;
  uint16_t stopBits = 1;

  bool operator==(const LineFormat&) const = default;
};

// The operating system's serial port, narrowed to what the link needs. One implementation per
// platform; every failure throws SerialError.
class SerialDevice {
 public:
  enum class Direction { In, Out };
  using Deadline = std::optional<std::chrono::steady_clock::time_point>;

  virtual ~SerialDevice() = default;

  // Opens the device for reading and writing, held exclusively until Close.
  virtual void Open(const std::string& path) = 0;
  virtual void Configure(const LineFormat& format) = 0;
  virtual void RaiseModemLines() = 0;
  // Non-blocking transfers: return how many characters moved, 0 when none can move now.
  virtual size_t Read(char* buffer, size_t size) = 0;
  virtual size_t Write(const char* data, size_t size) = 0;
  virtual void Purge(Direction direction) = 0;
  virtual void Close() = 0;

  // The link's worker sleeps here: until the device is ready for what is watched, hangs up,
  // Wake is called (from any thread) or the deadline passes.
  virtual Readiness Wait(bool watchInput, bool watchOutput, Deadline deadline) = 0;
  virtual void Wake() = 0;
};

struct SerialInfoCalls;
std::unique_ptr<SerialDevice> MakeSerialDevice();
// calls: the driver's serial settings, through which the opening asks for low latency.
std::unique_ptr<SerialDevice> MakeSerialDevice(const SerialInfoCalls& calls);

// Opens and closes path as the link would (without configuring the line). Returns 0 when
// the device could be used, else the system's error number.
int ProbeSerialDevice(const std::string& path);

// True for a device of the on-board serial driver that has a UART behind it; such drivers
// register many ports whose hardware is absent. ttyClassDir is where the kernel lists ttys.
bool HasRealUart(const std::string& path, const std::string& ttyClassDir = "/sys/class/tty");

}  // namespace vidava
