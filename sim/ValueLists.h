#pragma once

#include <cstddef>

// Which words the controllers take in their coded registers: the value lists of the register
// map, the four control bits and the manual output's percent.
namespace vidava::sim {

// Number of codes a register takes (0..count-1); 0 for registers that take any word.
size_t CodeCount(int reg);

}  // namespace vidava::sim
