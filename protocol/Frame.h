#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The line format shared by every tool: ":" + station + function + register + data in
// upper-case hex, an LRC byte and CR LF. Pure functions, no state, no I/O.
namespace vidava {

inline constexpr char HexDigits[] = "0123456789ABCDEF";
inline constexpr std::string_view CRLF = "\r\n";
inline constexpr int FunctionRead = 0x03;
inline constexpr int FunctionWrite = 0x06;
inline constexpr int FunctionReadRefused = 0x83;
inline constexpr int FunctionWriteRefused = 0x86;
inline constexpr size_t RequestLength = 17;  // CR LF included

// Two hex digits of the low 8 bits of value.
std::string HexByte(int value);
// One of the sixteen upper-case hex digits of the line format.
inline bool IsHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}
// high * 16 + low, each digit taken as 0-9 or A-F; other characters map without complaint.
int HexPairValue(char high, char low);
// LRC of the six byte pairs at offsets 1..12 of a request text; shorter texts count missing
// pairs as 0.
std::string FrameLRC(std::string_view request);
// Register word (0..FFFF) as signed decimal text; 0x8000 counts as positive.
std::string FormatSigned(int word);
// Register word in tenths as signed decimal, with one decimal when ShowDecimal is set.
std::string FormatTenths(int word, bool ShowDecimal);
// An operator's decimal entry as four hex digits for a write frame, or "Err".
std::string ParseEntry(std::string_view text, bool TenthsEntry);

// Complete request frames (LRC and CR LF included). reg is the full register number (0x4700).
std::string ReadRequest(int address, int reg, int words);
std::string WriteRequest(int address, int reg, std::string_view data4);
std::string WriteRequest(int address, int reg, int value);

// A reply line as received (CR LF included), taken apart without ever reading past its end.
struct Reply {
  bool hasColon = false;
  int address = -1;        // -1 when the text is too short to hold the field
  int function = -1;       // -1 when the text is too short to hold the field
  int exceptionCode = -1;  // offsets 5-6; meaningful for 0x83 and 0x86
  // Read replies: byteCount as announced; valid when the text holds all announced bytes and
  // the LRC byte, and address + 3 + count + data + LRC is 0 modulo 256.
  int byteCount = 0;
  bool valid = false;
  std::array<uint8_t, 255> data{};

  // Number of whole register words held (0 unless valid).
  size_t WordCount() const { return valid ? static_cast<size_t>(byteCount) / 2 : 0; }
  // Register k (from 0); 0 when the reply does not hold it.
  uint16_t Word(size_t k) const;
};

Reply ParseReply(std::string_view text);

// The reply in a received line: from its last ':' on. The start character is what the framing
// synchronises on; noise before it (a transceiver turning around) is no part of the reply. The
// whole text when it holds no ':'.
std::string_view ReplyStart(std::string_view text);

}  // namespace vidava
