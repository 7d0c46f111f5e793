#pragma once

#include <array>
#include <cstdint>

#include "protocol/RegisterMap.h"

// The words of one controller's register block 4700..472F, addressed by register number.
namespace vidava::sim {

class RegisterBlock {
 public:
  static constexpr int Size = reg::Last - reg::First + 1;

  static bool InBlock(int reg) { return reg >= reg::First && reg <= reg::Last; }
  uint16_t Get(int reg) const { return words_[static_cast<size_t>(reg - reg::First)]; }
  void Set(int reg, int value) {
    words_[static_cast<size_t>(reg - reg::First)] = static_cast<uint16_t>(value);
  }
  // The word as a signed value; 0x8000 counts as positive, as everywhere on this line.
  int Signed(int reg) const {
    const int w = Get(reg);
    return w > 0x8000 ? w - 0x10000 : w;
  }

 private:
  std::array<uint16_t, Size> words_{};
};

}  // namespace vidava::sim
