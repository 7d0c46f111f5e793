#pragma once

#include <array>
#include <cstdint>

namespace vidava::recorder {

// Per trace slot values, indexed by slot number 1..8 (index 0 is unused).
template <class T>
using PerTrace = std::array<T, 9>;

inline constexpr int TraceSlots = 8;

// Slots 1..8 at indices 0..7, as a record file's header lists them.
inline std::array<int, TraceSlots> SlotsFromOne(const PerTrace<int>& perTrace) {
  std::array<int, TraceSlots> fromOne{};
  for (int n = 1; n <= TraceSlots; ++n) fromOne[n - 1] = perTrace[n];
  return fromOne;
}
// A live chart page: indices 0..600 of the buffer, one per completed cycle.
inline constexpr int PagePoints = 600;
// The viewer's block of loaded samples.
inline constexpr int BlockPoints = 6000;
inline constexpr int TraceBufferSize = BlockPoints + 1;
inline constexpr uint16_t RecReplyTimeoutTicks = 9;
// A slot that fails this many exchanges in a row (time-outs and bad replies together) is
// dropped on the next failure.
inline constexpr int MaxSlotFailures = 3;

}  // namespace vidava::recorder
