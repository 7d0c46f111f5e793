#include "monitor/PollSchedule.h"

#include <array>

#include "monitor/MonitorTypes.h"
#include "protocol/RegisterMap.h"

namespace vidava::monitor {

ScheduledRead PhaseRequest(int phase, int identStep, int firmwareWord) {
  static constexpr std::array<ScheduledRead, PhaseCount> schedule{{
      {reg::ComWrite, 2},     // 0: write permission, firmware word (step 1: input type)
      {reg::PV, 2},           // 1: PV, SV
      {reg::CtrlPeriod, 1},   // 2: output divisor of older firmware (newer: auto-tuning)
      {reg::StatusLamps, 3},  // 3: lamps, status, output level
      {reg::AL1H, 3},         // 4..11: the parameters of the selected slot
      {reg::AL2L, 3},
      {reg::KP, 3},
      {reg::Hyst, 3},
      {reg::IOffset, 2},
      {reg::InputType, 3},
      {reg::PDOffset, 2},
      {reg::Alarm1Mode, 2},
      {reg::RTDOffset, 3},  // 12..14: factory values, after the access code
      {reg::TCGain, 2},
      {reg::OutputType, 1},
  }};
  if (phase == 0 && identStep != 0) return {reg::InputType, 1};
  if (phase == 2 && IsNewFirmware(firmwareWord)) return {reg::AutoTuning, 1};
  if (phase < 0 || phase >= PhaseCount) return schedule[1];
  return schedule[phase];
}

}  // namespace vidava::monitor
