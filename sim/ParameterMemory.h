#pragma once

#include <array>
#include <cstdint>

#include "sim/RegisterBlock.h"

// The controller's 256-byte parameter memory. Settings sit at places that depend on the
// firmware generation; the rest holds the calibration and bytes the controller keeps to
// itself (read out as FF, erased cells).
namespace vidava::sim {

using MemoryImage = std::array<uint8_t, 256>;

// The memory image for the current registers. Old firmware keeps separate heating and
// cooling copies of the hysteresis and the control period; the registers show the copy of
// the present mode, and only that copy is refreshed (the other comes from `previous`).
MemoryImage MirrorRegisters(const RegisterBlock& block, bool newLayout,
                            const MemoryImage& previous);

// Erased memory, the starting point of a new controller.
MemoryImage ErasedMemory();

}  // namespace vidava::sim
