// The parameter file's text: writing the 17-line form, reading the looser form back.
#include "monitor/ParamFile.h"

#include "protocol/Frame.h"

namespace vidava::monitor {
namespace {

// Files edited by hand may carry lower-case digits; they mean the same values.
int DigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool IsSeparator(char c) {
  return c == ' ' || c == '\r' || c == '\n';
}

}  // namespace

std::string ParamFileLine(const ParamBytes& buffer, int marker, int k) {
  if (k == ParamFileLines - 1) return HexByte(marker) + std::string(CRLF);
  std::string line;
  for (int i = 0; i < ParamEntriesPerLine; ++i) {
    line += HexByte(buffer[k * ParamEntriesPerLine + i]) + "  ";
  }
  return line + std::string(CRLF);
}

std::string FormatParamFile(const ParamBytes& buffer, int marker) {
  std::string text;
  for (int k = 0; k < ParamFileLines; ++k) text += ParamFileLine(buffer, marker, k);
  return text;
}

void ParamFileParser::Feed(std::string_view text) {
  for (const char c : text) {
    if (IsSeparator(c)) {
      holding_ = false;
    } else if (!holding_) {
      held_ = c;
      holding_ = true;
    } else {
      holding_ = false;
      if (pairs_ > ParamPairs) continue;  // too many already; the count says so
      const int high = DigitValue(held_), low = DigitValue(c);
      if (high < 0 || low < 0) allHex_ = false;
      if (pairs_ < ParamPairs && allHex_) values_[pairs_] = static_cast<uint8_t>(high * 16 + low);
      ++pairs_;
    }
  }
}

}  // namespace vidava::monitor
