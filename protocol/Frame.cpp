#include "protocol/Frame.h"

namespace vidava {

std::string HexByte(int value) {
  const int b = value & 0xFF;
  return {HexDigits[b >> 4], HexDigits[b & 0x0F]};
}

int HexPairValue(char high, char low) {
  auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
  return digit(high) * 16 + digit(low);
}

std::string FrameLRC(std::string_view request) {
  int sum = 0;
  for (size_t i = 1; i + 1 < 13 && i + 1 < request.size(); i += 2) {
    sum += HexPairValue(request[i], request[i + 1]);
  }
  return HexByte(256 - (sum & 0xFF));
}

namespace {

struct Magnitude {
  bool negative;
  int value;
};

// Words above 0x8000 are negative; 0x8000 itself reads as +32768.
Magnitude SplitSign(int word) {
  if (word > 0x8000) return {true, 0x10000 - word};
  return {false, word};
}

}  // namespace

// Texts here are built by appending: GCC 12 warns (-Wrestrict, a false alarm) on a literal
// put before a temporary string.
std::string FormatSigned(int word) {
  const Magnitude m = SplitSign(word);
  std::string text = m.negative ? "-" : "";
  text += std::to_string(m.value);
  return text;
}

std::string FormatTenths(int word, bool ShowDecimal) {
  const Magnitude m = SplitSign(word);
  std::string text = m.negative ? "-" : "";
  text += std::to_string(m.value / 10);
  if (ShowDecimal) text += '.' + std::to_string(m.value % 10);
  return text;
}

std::string ParseEntry(std::string_view text, bool TenthsEntry) {
  static const std::string kErr = "Err";
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return kErr;
  bool negative = false;
  if (i < text.size() && text[i] == '-') {
    negative = true;
    ++i;
  }
  std::string digits;
  bool fraction = false;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c >= '0' && c <= '9') {
      digits += c;
    } else if (c == '.' && i + 1 < text.size() && text[i + 1] >= '0' && text[i + 1] <= '9') {
      digits += text[i + 1];
      fraction = true;
      break;
    } else {
      return kErr;
    }
  }
  if (!fraction && TenthsEntry) digits += '0';
  if (fraction && !TenthsEntry) digits.pop_back();
  // Nothing typed, or no digit left to send: writing 0 would be a value nobody entered.
  if (digits.empty()) return kErr;
  // Taken modulo 65536: only the low 16 bits reach the register anyway.
  unsigned v = 0;
  for (char c : digits) v = (v * 10 + static_cast<unsigned>(c - '0')) & 0xFFFF;
  if (negative) v = ((v ^ 0xFFFF) + 1) & 0xFFFF;
  return HexByte(static_cast<int>(v >> 8)) + HexByte(static_cast<int>(v));
}

std::string ReadRequest(int address, int reg, int words) {
  std::string text = ":";
  text += HexByte(address) + "03" + HexByte(reg >> 8) + HexByte(reg) + "00" + HexByte(words);
  return text + FrameLRC(text) + std::string(CRLF);
}

std::string WriteRequest(int address, int reg, std::string_view data4) {
  std::string text = ":";
  text += HexByte(address) + "06" + HexByte(reg >> 8) + HexByte(reg);
  text += data4;
  return text + FrameLRC(text) + std::string(CRLF);
}

std::string WriteRequest(int address, int reg, int value) {
  return WriteRequest(address, reg, HexByte(value >> 8) + HexByte(value));
}

uint16_t Reply::Word(size_t k) const {
  if (k >= WordCount()) return 0;
  return static_cast<uint16_t>(data[2 * k] << 8 | data[2 * k + 1]);
}

Reply ParseReply(std::string_view text) {
  Reply r;
  auto pair = [&](size_t offset) { return HexPairValue(text[offset], text[offset + 1]); };
  r.hasColon = !text.empty() && text[0] == ':';
  if (text.size() >= 3) r.address = pair(1);
  if (text.size() >= 5) r.function = pair(3);
  if (text.size() >= 7) r.exceptionCode = pair(5);
  if (r.function != FunctionRead || text.size() < 7) return r;
  // A count written with other characters than hex digits can come out negative.
  if (!IsHexDigit(text[5]) || !IsHexDigit(text[6])) return r;

  r.byteCount = pair(5);
  const size_t lrcOffset = 7 + 2 * static_cast<size_t>(r.byteCount);
  if (text.size() < lrcOffset + 2) return r;  // shorter than it announces
  // A character outside 0-9/A-F can still balance the sum (G0 counts as 0x100); such a line
  // is noise, not a reply.
  for (size_t i = 1; i < lrcOffset + 2; ++i) {
    if (!IsHexDigit(text[i])) return r;
  }
  int sum = r.address + FunctionRead + r.byteCount;
  for (int i = 0; i < r.byteCount; ++i) {
    r.data[i] = static_cast<uint8_t>(pair(7 + 2 * static_cast<size_t>(i)));
    sum += r.data[i];
  }
  sum += pair(lrcOffset);
  r.valid = (sum & 0xFF) == 0;
  return r;
}

std::string_view ReplyStart(std::string_view text) {
  const size_t colon = text.rfind(':');
  return colon == std::string_view::npos ? text : text.substr(colon);
}

}  // namespace vidava
