/*
 * Parses received frames into address, function and body, and builds read and exception replies
 * with their LRC.
 */
#include "sim/RequestFrame.h"

#include "protocol/Frame.h"

namespace vidava::sim {

namespace {

// ":" + the bytes in hex + their LRC + CR LF.
std::string Frame(const std::vector<int>& bytes) {
  std::string text = ":";
  int sum = 0;
  for (int b : bytes) {
    text += HexByte(b);
    sum += b;
  }
  // The LRC is the negated byte sum, so the receiver's total comes to 0 modulo 256 once the LRC is
  // included.
  return text + HexByte(-sum) + std::string(CRLF);
}

}  // namespace

std::optional<Request> ParseRequest(std::string_view line) {
  // The shortest frame is the colon, three hex pairs (address, function, LRC) and CR LF.
  if (line.size() < 1 + 6 + CRLF.size() || line.front() != ':' || !line.ends_with(CRLF)) {
    return std::nullopt;
  }
  const std::string_view hex = line.substr(1, line.size() - 1 - CRLF.size());
  if (hex.size() % 2 != 0) return std::nullopt;
  std::vector<uint8_t> bytes;
  int sum = 0;
  for (size_t i = 0; i < hex.size(); i += 2) {
    if (!IsHexDigit(hex[i]) || !IsHexDigit(hex[i + 1])) return std::nullopt;
    bytes.push_back(static_cast<uint8_t>(HexPairValue(hex[i], hex[i + 1])));
    sum += bytes.back();
  }
  if (sum % 256 != 0) return std::nullopt;

  Request r;
  r.address = bytes[0];
  r.function = bytes[1];
  // Drops the final byte, the LRC; a three-byte frame leaves the body empty.
  r.body.assign(bytes.begin() + 2, bytes.end() - 1);
  r.text = std::string(line);
  return r;
}

std::string ReadReply(int address, const std::vector<uint16_t>& words) {
  std::vector<int> bytes = {address, FunctionRead, static_cast<int>(2 * words.size())};
  for (uint16_t w : words) {
    bytes.push_back(w >> 8);
    bytes.push_back(w & 0xFF);
  }
  return Frame(bytes);
}

std::string ExceptionReply(int address, int function, int code) {
  // Setting the top bit marks the reply as a refusal, so function 03 answers as 83.
  return Frame({address, function | 0x80, code});
}

}  // namespace vidava::sim
