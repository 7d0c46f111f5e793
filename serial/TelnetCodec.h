#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "serial/SerialDevice.h"

// Telnet with the COM port control option, as device servers and ser2net offer a serial line
// (RFC 854, RFC 2217): what the link sends and what it makes of what comes back. No I/O.
namespace vidava::telnet {

constexpr uint8_t IAC = 255;
constexpr uint8_t DONT = 254;
constexpr uint8_t DO = 253;
constexpr uint8_t WONT = 252;
constexpr uint8_t WILL = 251;
constexpr uint8_t SB = 250;
constexpr uint8_t SE = 240;

constexpr uint8_t kBinary = 0;
constexpr uint8_t kEcho = 1;
constexpr uint8_t kSuppressGoAhead = 3;
constexpr uint8_t kComPortOption = 44;

// The line's bytes for the network: every IAC doubled.
std::string Escape(const char* data, size_t size);

// The COM port control commands that set the line format; sent at opening and on a change.
std::string LineSettings(const LineFormat& format);
// DTR and RTS raised and no flow control, as on a local port.
std::string RaiseModemLines();
// Asks the device server to drop what it holds for the given direction of the line.
std::string Purge(SerialDevice::Direction direction);

// The receive side of one connection: takes the bytes from the network in pieces of any size,
// gives back the line's bytes and the answers owed to the other end. Options the link uses
// (binary both ways, no go-aheads, the COM port option) are agreed; others refused.
// Subnegotiations (the device server's answers and notifications) are skipped.
class Receiver {
 public:
  // The opening request, which the receiver then expects to be answered.
  std::string Greeting();
  // Appends the line's bytes to line and the answers to reply.
  void Feed(const char* data, size_t size, std::string& line, std::string& reply);

 private:
  enum class State : uint8_t { Data, Command, Option, Sub, SubCommand };
  enum class Side : uint8_t { No, Asked, Yes };  // an option's state for one side

  void Negotiate(uint8_t verb, uint8_t option, std::string& reply);
  // A request for one side to switch an option on or off: agreed with agree, refused with
  // refuse, answered only when the side's state changes (or a request is refused).
  static void Answer(Side& side, bool on, bool supported, uint8_t agree, uint8_t refuse,
                     uint8_t option, std::string& reply);

  State state_ = State::Data;
  uint8_t verb_ = 0;
  std::array<Side, 256> ours_{};    // options this end performs (WILL / WONT)
  std::array<Side, 256> theirs_{};  // options the other end performs (DO / DONT)
};

}  // namespace vidava::telnet
