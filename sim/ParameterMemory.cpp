/*
 * Builds the 256-byte parameter memory image that a controller reads out byte by byte, by writing
 * each register word at its place in the new or the old firmware layout. MirrorRegisters starts
 * from the previous image, so any byte no register maps to keeps its value: erased FF cells from
 * ErasedMemory, calibration bytes, and in the old layout the hysteresis and period copy of the
 * mode not in use.
 */
#include "sim/ParameterMemory.h"

namespace vidava::sim {

namespace {

// A register's byte offset in each layout; -1 means the old layout has no single place for it, and
// the mode code below writes it instead.
struct Place {
  int reg;
  int newEntry;
  int oldEntry;
  bool word;  // two bytes, high first; otherwise the low byte only
};

// Where each register lives; old-layout hysteresis and period are handled by mode below.
constexpr Place Places[] = {
    {reg::SV, 0, 2, true},
    {reg::AL1H, 2, 4, true},
    {reg::AL1L, 4, 6, true},
    {reg::AL2H, 6, 8, true},
    {reg::AL2L, 8, 10, true},
    {reg::RangeHi, 16, 12, true},
    {reg::RangeLo, 18, 14, true},
    {reg::KP, 20, 16, true},
    {reg::KI, 22, 18, true},
    {reg::KD, 24, 20, true},
    {reg::Hyst, 26, -1, true},
    {reg::CurrentHi, 32, 125, false},
    {reg::CurrentLo, 33, 126, false},
    {reg::IOffset, 29, 120, false},
    {reg::ControlBits, 10, 105, false},
    {reg::InputType, 12, 100, false},
    {reg::ControlMethod, 13, 102, false},
    {reg::CtrlPeriod, 28, -1, false},
    {reg::PDOffset, 30, 109, false},
    {reg::PVOffset, 31, 119, false},
    {reg::Alarm1Mode, 14, 107, false},
    {reg::Alarm2Mode, 15, 108, false},
    {reg::OutputType, 34, 130, false},
    {reg::RTDOffset, 36, 132, true},
    {reg::RTDGain, 38, 134, true},
    {reg::ColdJunction, 40, 136, true},
    {reg::TCGain, 42, 138, true},
    {reg::TCOffset, 44, 140, true},
};

// Old layout: bit 2 of the control bits (cooling) selects the second copy.
constexpr int OldHystHeat = 22;
constexpr int OldHystCool = 24;
constexpr int OldPeriodHeat = 103;
constexpr int OldPeriodCool = 104;

// A word goes high byte first, so 0x1234 at entry 2 gives m[2]=0x12 and m[3]=0x34; a byte entry
// keeps only the low byte, so 0x0102 stores 0x02.
void Put(MemoryImage& m, int entry, uint16_t value, bool word) {
  if (word) {
    m[static_cast<size_t>(entry)] = static_cast<uint8_t>(value >> 8);
    m[static_cast<size_t>(entry) + 1] = static_cast<uint8_t>(value);
  } else {
    m[static_cast<size_t>(entry)] = static_cast<uint8_t>(value);
  }
}

}  // namespace

MemoryImage ErasedMemory() {
  MemoryImage m;
  m.fill(0xFF);
  return m;
}

MemoryImage MirrorRegisters(const RegisterBlock& block, bool newLayout,
                            const MemoryImage& previous) {
  MemoryImage m = previous;
  for (const Place& p : Places) {
    const int entry = newLayout ? p.newEntry : p.oldEntry;
    // Skips the -1 entries, so Hyst and CtrlPeriod are never written from the table in the old
    // layout.
    if (entry >= 0) Put(m, entry, block.Get(p.reg), p.word);
  }
  if (!newLayout) {
    const bool cooling = block.Get(reg::ControlBits) & bits::Cooling;
    // Only the copy for the present mode is overwritten, so switching modes leaves the other copy
    // as the last value it had.
    Put(m, cooling ? OldHystCool : OldHystHeat, block.Get(reg::Hyst), true);
    Put(m, cooling ? OldPeriodCool : OldPeriodHeat, block.Get(reg::CtrlPeriod), false);
  }
  return m;
}

}  // namespace vidava::sim
