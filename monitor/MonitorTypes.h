#pragma once

#include <array>
#include <cstdint>

namespace vidava::monitor {

// Per-slot values, indexed by slot number 1..4 (index 0 is unused).
template <class T>
using PerSlot = std::array<T, 5>;

inline constexpr int SlotCount = 4;
inline constexpr int FirstParameterPhase = 4;
inline constexpr int FirstFactoryPhase = 12;
inline constexpr int PhaseCount = 15;
inline constexpr uint16_t ReplyTimeoutTicks = 18;
// A download answers quickly or not at all (a broadcast never): its writes wait less.
inline constexpr uint16_t DownloadTimeoutTicks = 5;
inline constexpr int DownloadSteps = 22;
inline constexpr int MaxReplyWords = 3;

// Result codes of an exchange besides the controllers' own exception codes.
inline constexpr int TimeoutError = 15;
inline constexpr int EchoMismatch = 30;  // also a read reply holding another count than asked
inline constexpr int WriteRefused = 31;
// Codes above this one come from writes, besides a read reply of another count.
inline constexpr int LastReadCode = 20;

// A register word in tenths as a signed value; 0x8000 itself counts as positive.
inline int SignedTenths(int word) {
  word &= 0xFFFF;
  return word > 0x8000 ? word - 0x10000 : word;
}

}  // namespace vidava::monitor
