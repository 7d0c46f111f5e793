/*
 * Decides alarm outputs from PV, SV and a mode's limits. AlarmCondition applies the mode's test,
 * and AlarmChannel adds the standby latch on top of it.
 */
#include "sim/Alarms.h"

namespace vidava::sim {

namespace {

enum Mode {
  Disable,
  UpDown,
  Up,
  Down,
  ReverseUpDown,
  AbsoluteUpDown,
  AbsoluteUp,
  AbsoluteDown,
  StandbyUpDown,
  StandbyUp,
  StandbyDown
};

bool IsStandby(int mode) {
  return mode >= StandbyUpDown && mode <= StandbyDown;
}

}  // namespace

bool AlarmCondition(const AlarmLimits& l, int pv, int sv) {
  // With SV 1000, upper 50 and lower 30, PV above 1050 or below 970 is outside the band.
  const bool aboveBand = pv > sv + l.upper;
  const bool belowBand = pv < sv - l.lower;
  switch (l.mode) {
    case UpDown:
    case StandbyUpDown:
      return aboveBand || belowBand;
    case Up:
    case StandbyUp:
      return aboveBand;
    case Down:
    case StandbyDown:
      return belowBand;
    case ReverseUpDown:
      // Reverse mode alarms while PV is inside the band.
      return !aboveBand && !belowBand;
    case AbsoluteUpDown:
      return pv > l.upper || pv < l.lower;
    case AbsoluteUp:
      return pv > l.upper;
    case AbsoluteDown:
      return pv < l.lower;
    // Disable and any mode number outside the list never alarm.
    default:
      return false;
  }
}

bool AlarmChannel::Update(const AlarmLimits& limits, int pv, int sv) {
  const bool condition = AlarmCondition(limits, pv, sv);
  if (!IsStandby(limits.mode)) return condition;
  // The first reading inside the limits arms the channel, and it stays armed until Rearm.
  if (!condition) armed_ = true;
  return armed_ && condition;
}

}  // namespace vidava::sim
