/*
 * Works out what a scan asks: the line settings to try, the per-address reply time-out in ticks,
 * and the address list parsed from text. Settings are dialog indexes (baud 0..4, parity 0..2, data
 * bits 0..1, stop bits 0..1), which BitsPerChar and BaudOf turn into bit counts and rates.
 */
#include "scan/ScanPlan.h"

#include <algorithm>
#include <charconv>
#include <optional>
#include <string>

#include "protocol/Frame.h"
#include "serial/TickClock.h"

namespace vidava::scan {

namespace {

constexpr int Bauds[] = {2400, 4800, 9600, 19200, 38400};
// The identification reply: ":" address, function, count, one word, LRC, CR LF.
constexpr size_t ReplyChars = 15;

// The port is not compared, only the four line settings.
bool Same(const LineChoice& a, const LineChoice& b) {
  return a.ComBaudRate == b.ComBaudRate && a.ComParity == b.ComParity &&
         a.ComBitLen == b.ComBitLen && a.ComStopBit == b.ComStopBit;
}

// The whole text must be digits: "", "+5", " 5" and "5a" are all rejected, as is any value outside
// 1..247.
std::optional<int> Address(std::string_view text) {
  int value = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  if (value < 1 || value > MaxScanAddress) return std::nullopt;
  return value;
}

}  // namespace

std::vector<LineChoice> AllSettings(const LineChoice& current) {
  // The current setting comes first, and its equal in the loops is skipped, so it appears once.
  std::vector<LineChoice> settings{current};
  for (int baud = 0; baud < 5; ++baud) {
    for (int parity = 0; parity < 3; ++parity) {
      for (int bits = 0; bits < 2; ++bits) {
        for (int stop = 0; stop < 2; ++stop) {
          const LineChoice line{current.ComPort, baud, parity, bits, stop};
          if (!Same(line, current)) settings.push_back(line);
        }
      }
    }
  }
  return settings;
}

int BitsPerChar(const LineChoice& line) {
  // Example, 9600 7E1: 1 start bit + 7 data bits + 1 parity bit + 1 stop bit = 10 bit times.
  return 1 + (line.ComBitLen + 7) + (line.ComParity == 0 ? 0 : 1) + (line.ComStopBit + 1);
}

int BaudOf(const LineChoice& line) {
  // An out-of-range index takes the nearest end of the table: 7 gives 38400.
  return Bauds[std::clamp(line.ComBaudRate, 0, 4)];
}

uint16_t ScanTimeoutTicks(const LineChoice& line) {
  // Both frames' character counts times the bit times per character, times 1000 divided by the
  // baud rate: the wire time in whole milliseconds, truncated.
  const int wireMs = static_cast<int>((RequestLength + ReplyChars) * BitsPerChar(line) * 1000 /
                                      static_cast<size_t>(BaudOf(line)));
  // Adding kTickMs - 1 before dividing rounds up to whole ticks, and the max keeps the result at
  // least one tick.
  return static_cast<uint16_t>(std::max(1, (wireMs + TurnaroundMs + kTickMs - 1) / kTickMs));
}

std::vector<int> ParseAddressList(const std::string& text) {
  std::vector<int> addresses;
  size_t start = 0;
  // The <= reads the item after a final comma, so "1," fails on its empty item, and empty text
  // gives an empty list.
  while (start <= text.size()) {
    const size_t comma = std::min(text.find(',', start), text.size());
    const std::string_view item = std::string_view(text).substr(start, comma - start);
    const size_t dash = item.find('-');
    const std::optional<int> first = Address(item.substr(0, dash));
    const std::optional<int> last =
        dash == std::string_view::npos ? first : Address(item.substr(dash + 1));
    if (!first || !last || *last < *first) return {};
    // Each address is kept once, at its first position: "1-3,2" gives 1, 2, 3.
    for (int a = *first; a <= *last; ++a) {
      if (std::find(addresses.begin(), addresses.end(), a) == addresses.end()) {
        addresses.push_back(a);
      }
    }
    start = comma + 1;
  }
  return addresses;
}

}  // namespace vidava::scan
