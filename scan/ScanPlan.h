#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "ui/LineSettings.h"

// What a scan asks, in which order: the line settings to try and how long each address is
// given to answer at them. Pure arithmetic, no I/O.
namespace vidava::scan {

// The settings the settings dialog offers: the current one first, then every other baud rate,
// parity, data bits and stop bits in the dialog's order. The port is the current one's.
std::vector<LineChoice> AllSettings(const LineChoice& current);

// Bit times of one character at these settings: start, data, parity, stop.
int BitsPerChar(const LineChoice& line);
int BaudOf(const LineChoice& line);

// Ticks an address is given to answer the identification read: the request's and the reply's
// wire time plus a controller's turn-around allowance, rounded up to whole ticks. A timer of
// n ticks runs out n to n + 1 ticks after it is armed, so the wait is never shorter.
uint16_t ScanTimeoutTicks(const LineChoice& line);
inline constexpr int TurnaroundMs = 20;
inline constexpr int MaxScanAddress = 247;

// "1-247", "1,2,5", "1-10,20": station addresses 1..247 in the order given, each once.
// Empty when the text is not such a list.
std::vector<int> ParseAddressList(const std::string& text);

}  // namespace vidava::scan
