/*
 * Gives each coded register its number of codes; Station::CheckWrite refuses any value at or above
 * that count.
 */
#include "sim/ValueLists.h"

#include "protocol/RegisterMap.h"

namespace vidava::sim {

size_t CodeCount(int r) {
  switch (r) {
    case reg::InputType:
      return InputTypeNames.size();
    case reg::ControlMethod:
      return ControlMethodNames.size();
    case reg::Alarm1Mode:
    case reg::Alarm2Mode:
      return AlarmModeNames.size();
    case reg::Unit:
      return UnitNames.size();
    case reg::HeatCool:
      return HeatCoolNames.size();
    case reg::RunStop:
      return RunStopNames.size();
    case reg::ComWrite:
      return ComWriteNames.size();
    case reg::OutputType:
      return OutputTypeNames.size();
    case reg::AutoTuning:
      return AutoTuningNames.size();
    case reg::ControlBits:
      // Four bits give the codes 0..15.
      return 16;  // the four control bits, written by a parameter download
    case reg::ManualOutput:
      // Allows 0..100.
      return 101;  // percent
    default:
      return 0;
  }
}

}  // namespace vidava::sim
