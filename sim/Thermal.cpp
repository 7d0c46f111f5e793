#include "sim/Thermal.h"

#include <algorithm>
#include <cmath>

namespace vidava::sim {

namespace {

// Percent of output per tenth of a degree of error in PID mode; with the feed-forward hold
// term below the loop settles without overshoot, about ten times faster than the process.
constexpr double Gain = 0.2;
// Small steps keep the on-off loop from skipping over its band.
constexpr double MaxStep = 0.25;

double Clamp(double percent) {
  return std::clamp(percent, 0.0, 100.0);
}

}  // namespace

double ThermalModel::OnOffOutput(double demand, int hysteresis) {
  if (demand > hysteresis) onOffState_ = true;
  if (demand < -hysteresis) onOffState_ = false;
  return onOffState_ ? 100 : 0;
}

double ThermalModel::ControllerOutput(const ControlInputs& in) {
  if (!in.running) return 0;
  // demand > 0: the process needs the output (heat when below SV, cool when above).
  const double demand = in.cooling ? pv_ - in.sv : in.sv - pv_;
  if (in.tuning) return OnOffOutput(demand, 5);
  switch (in.method) {
    case Method::OnOff:
      return OnOffOutput(demand, std::max(in.hysteresis, 0));
    case Method::Manual:
      return Clamp(in.manualOutput);
    case Method::PID:
      break;
  }
  const double hold = in.cooling ? (Ambient - in.sv) / CoolSpan : (in.sv - Ambient) / HeatSpan;
  return Clamp(hold * 100 + demand * Gain);
}

void ThermalModel::Step(double seconds, const ControlInputs& in) {
  while (seconds > 0) {
    const double dt = std::min(seconds, MaxStep);
    output_ = ControllerOutput(in);
    const double span = in.cooling ? -CoolSpan : HeatSpan;
    const double target = Ambient + output_ / 100 * span;
    pv_ += (target - pv_) * (1 - std::exp(-dt / TimeConstant));
    seconds -= dt;
  }
}

}  // namespace vidava::sim
