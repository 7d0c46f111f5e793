/*
 * Encodes the COM port option's requests that the link sends, and decodes what the server sends
 * back. Receiver splits the incoming stream into line bytes and replies to option negotiation,
 * keeping its parse state between Feed calls. Greeting marks the options it asks for, so the
 * server's answers to them are taken without a further reply.
 */
#include "serial/TelnetCodec.h"

namespace vidava::telnet {
namespace {

// COM port control commands (client to server).
constexpr uint8_t kSetBaudRate = 1;
constexpr uint8_t kSetDataSize = 2;
constexpr uint8_t kSetParity = 3;
constexpr uint8_t kSetStopSize = 4;
constexpr uint8_t kSetControl = 5;
constexpr uint8_t kPurgeData = 12;

constexpr uint8_t kNoFlowControl = 1;
constexpr uint8_t kDtrOn = 8;
constexpr uint8_t kRtsOn = 11;
constexpr uint8_t kPurgeReceive = 1;   // the server's buffer of what the line received
constexpr uint8_t kPurgeTransmit = 2;  // the server's buffer of what is to be sent

std::string Command(uint8_t verb, uint8_t option) {
  return {static_cast<char>(IAC), static_cast<char>(verb), static_cast<char>(option)};
}

// Builds IAC SB, the option, the command and the value with each 255 byte doubled so it cannot end
// the block early, then IAC SE.
std::string ComPort(uint8_t command, const std::string& value) {
  std::string sub{static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(kComPortOption),
                  static_cast<char>(command)};
  sub += Escape(value.data(), value.size());
  return sub + static_cast<char>(IAC) + static_cast<char>(SE);
}

std::string Byte(uint8_t value) {
  return std::string(1, static_cast<char>(value));
}

uint8_t ParityCode(TParity parity) {
  switch (parity) {
    case TParity::pNone:
      return 1;
    case TParity::pOdd:
      return 2;
    case TParity::pEven:
      return 3;
    case TParity::pMark:
      return 4;
    case TParity::pSpace:
      return 5;
  }
  // A value outside the enumeration falls back to the code for no parity.
  return 1;
}

bool WeOffer(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead || option == kComPortOption;
}

// The COM port option is enabled on our side only; the server offering its own is refused.
bool WeAccept(uint8_t option) {
  return option == kBinary || option == kSuppressGoAhead;
}

}  // namespace

// Every byte 255 is written twice, so a 3-byte input holding one 255 becomes 4 bytes.
std::string Escape(const char* data, size_t size) {
  std::string out;
  out.reserve(size);
  for (size_t i = 0; i < size; ++i) {
    out += data[i];
    if (static_cast<uint8_t>(data[i]) == IAC) out += data[i];
  }
  return out;
}

std::string LineSettings(const LineFormat& format) {
  const auto baud = static_cast<uint32_t>(format.baud);
  // The rate goes most significant byte first: 9600 becomes 00 00 25 80.
  const std::string rate{static_cast<char>(baud >> 24), static_cast<char>(baud >> 16),
                         static_cast<char>(baud >> 8), static_cast<char>(baud)};
  // Data bits travel as one byte; any stop-bit count other than 2 is sent as 1.
  return ComPort(kSetBaudRate, rate) + ComPort(kSetDataSize, Byte(format.dataBits)) +
         ComPort(kSetParity, Byte(ParityCode(format.parity))) +
         ComPort(kSetStopSize, Byte(format.stopBits == 2 ? 2 : 1));
}

std::string RaiseModemLines() {
  // Flow control is switched off first, then DTR and RTS are raised, each in its own block.
  return ComPort(kSetControl, Byte(kNoFlowControl)) + ComPort(kSetControl, Byte(kDtrOn)) +
         ComPort(kSetControl, Byte(kRtsOn));
}

std::string Purge(SerialDevice::Direction direction) {
  return ComPort(kPurgeData,
                 Byte(direction == SerialDevice::Direction::In ? kPurgeReceive : kPurgeTransmit));
}

std::string Receiver::Greeting() {
  std::string request;
  for (const uint8_t option : {kBinary, kSuppressGoAhead, kComPortOption}) {
    ours_[option] = Side::Asked;
    request += Command(WILL, option);
  }
  for (const uint8_t option : {kBinary, kSuppressGoAhead}) {
    theirs_[option] = Side::Asked;
    request += Command(DO, option);
  }
  return request;
}

// Appends to line and reply without clearing them; a command split across reads is finished on the
// next call because state_ and verb_ persist.
void Receiver::Feed(const char* data, size_t size, std::string& line, std::string& reply) {
  for (size_t i = 0; i < size; ++i) {
    const auto byte = static_cast<uint8_t>(data[i]);
    switch (state_) {
      case State::Data:
        if (byte == IAC) {
          state_ = State::Command;
        } else {
          line += data[i];
        }
        break;
      case State::Command:
        if (byte == IAC) {
          line += data[i];  // a doubled IAC is the line's byte 255
          state_ = State::Data;
        } else if (byte == SB) {
          state_ = State::Sub;
        } else if (byte >= WILL) {
          verb_ = byte;
          state_ = State::Option;
        } else {
          state_ = State::Data;  // NOP, go-ahead, break and the like: nothing for the line
        }
        break;
      case State::Option:
        Negotiate(verb_, byte, reply);
        state_ = State::Data;
        break;
      case State::Sub:
        // The server's subnegotiation content is skipped, not parsed.
        if (byte == IAC) state_ = State::SubCommand;
        break;
      case State::SubCommand:
        // IAC SE ends it; a doubled IAC is a byte of its own; anything else is tolerated.
        state_ = byte == SE ? State::Data : State::Sub;
        break;
    }
  }
}

// Each side's state changes once per request, and only a change is answered, so two ends
// never bounce a request between them.
void Receiver::Negotiate(uint8_t verb, uint8_t option, std::string& reply) {
  // DO and DONT concern what we do; WILL and WONT concern what the server does.
  if (verb == DO || verb == DONT) {
    Answer(ours_[option], verb == DO, WeOffer(option), WILL, WONT, option, reply);
  } else {
    Answer(theirs_[option], verb == WILL, WeAccept(option), DO, DONT, option, reply);
  }
}

void Receiver::Answer(Side& side, bool on, bool supported, uint8_t agree, uint8_t refuse,
                      uint8_t option, std::string& reply) {
  // For example, DO of an unsupported option earns WONT each time and leaves the side unchanged;
  // DO BINARY while No earns WILL and sets Yes, and a repeat while Yes earns nothing.
  if (!on) {
    if (side == Side::Yes) reply += Command(refuse, option);
    side = Side::No;
  } else if (!supported) {
    reply += Command(refuse, option);
  } else {
    if (side == Side::No) reply += Command(agree, option);
    side = Side::Yes;
  }
}

}  // namespace vidava::telnet
