#pragma once

// Alarm outputs by the eleven alarm modes of the controllers. Limits and values in tenths.
// Deviation modes (1-4, 8-10) measure from SV; absolute modes (5-7) take the limits as
// temperatures. Standby modes (8-10) stay quiet until PV has once been inside the limits,
// so a cold start does not trip the low alarm.
namespace vidava::sim {

struct AlarmLimits {
  int mode;
  int upper;  // AL1H / AL2H
  int lower;  // AL1L / AL2L
};

// The alarm condition alone, without the standby rule.
bool AlarmCondition(const AlarmLimits& limits, int pv, int sv);

class AlarmChannel {
 public:
  // Re-evaluates the alarm and returns whether it is on.
  bool Update(const AlarmLimits& limits, int pv, int sv);
  // Standby starts again (power-up, STOP to RUN).
  void Rearm() { armed_ = false; }

 private:
  bool armed_ = false;
};

}  // namespace vidava::sim
