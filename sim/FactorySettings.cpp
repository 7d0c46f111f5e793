/*
 * Builds a new controller's register contents by writing each pair of a fixed table into a fresh
 * RegisterBlock, and classifies registers by number for the two factory commands.
 */
#include "sim/FactorySettings.h"

#include <utility>

namespace vidava::sim {

namespace {

// Register, value (tenths where the register holds tenths).
constexpr std::pair<int, int> Factory[] = {
    {reg::SV, 1000},       {reg::AL1H, 40},       {reg::AL1L, 40},         {reg::AL2H, 40},
    {reg::AL2L, 40},       {reg::RangeHi, 13000}, {reg::RangeLo, -2000},   {reg::KP, 476},
    {reg::KI, 260},        {reg::KD, 41},         {reg::Hyst, 10},         {reg::CurrentHi, 0},
    {reg::CurrentLo, 0},   {reg::IOffset, 0},     {reg::InputType, 0},     {reg::ControlMethod, 0},
    {reg::CtrlPeriod, 20}, {reg::PDOffset, 0},    {reg::PVOffset, 0},      {reg::Alarm1Mode, 0},
    {reg::Alarm2Mode, 0},  {reg::Unit, 1},        {reg::HeatCool, 0},      {reg::RunStop, 1},
    {reg::ComWrite, 1},    {reg::AutoTuning, 0},  {reg::ManualOutput, 0},  {reg::OutputType, 0},
    {reg::RTDOffset, 3},   {reg::RTDGain, 12},    {reg::ColdJunction, -5}, {reg::TCGain, 7},
    {reg::TCOffset, -2},
};

}  // namespace

// Registers the table does not list keep whatever a default-constructed block holds.
RegisterBlock FactoryBlock() {
  RegisterBlock block;
  for (const auto& [r, value] : Factory) block.Set(r, value);
  return block;
}

// This depends on register numbering: every register numbered from SV to ComWrite counts except
// ControlBits, and AutoTuning and ManualOutput are added by name.
bool IsOperatorSetting(int r) {
  return (r >= reg::SV && r <= reg::ComWrite && r != reg::ControlBits) || r == reg::AutoTuning ||
         r == reg::ManualOutput;
}

// These are the last five entries of the factory table.
bool IsCalibration(int r) {
  return r == reg::RTDOffset || r == reg::RTDGain || r == reg::ColdJunction || r == reg::TCGain ||
         r == reg::TCOffset;
}

}  // namespace vidava::sim
