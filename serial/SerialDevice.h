#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "serial/ISerialLink.h"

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
  enum class WaitResult { Ready, Timeout, Interrupted, HungUp };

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

  // Waits until the device can move characters in the given direction, at most timeoutMs.
  // Interrupt wakes that direction's waiter at once and keeps doing so until ResetInterrupt.
  virtual WaitResult Wait(Direction direction, int timeoutMs) = 0;
  virtual void Interrupt(Direction direction) = 0;
  virtual void ResetInterrupt(Direction direction) = 0;
};

std::unique_ptr<SerialDevice> MakeSerialDevice();

// Opens and closes path as the link would (without configuring the line). Returns 0 when
// the device could be used, else the system's error number.
int ProbeSerialDevice(const std::string& path);

// True for a device of the on-board serial driver that has a UART behind it; such drivers
// register many ports whose hardware is absent. ttyClassDir is where the kernel lists ttys.
bool HasRealUart(const std::string& path, const std::string& ttyClassDir = "/sys/class/tty");

}  // namespace vidava
