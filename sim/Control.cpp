#include "sim/Control.h"

#include <algorithm>

namespace vidava::sim {

namespace {

// The derivative acts on the measurement through a lag of a tenth of the derivative time, as
// in panel controllers: unfiltered, the measurement's noise would reach the output times Td/dt.
constexpr double DerivativeFilter = 10;

double Clamp(double percent) {
  return std::clamp(percent, 0.0, 100.0);
}

}  // namespace

double Controller::OnOff(double demand, int hysteresis) {
  if (demand > hysteresis) onOffState_ = true;
  if (demand < -hysteresis) onOffState_ = false;
  return onOffState_ ? 100 : 0;
}

void Controller::Hold(double output) {
  output_ = output;
  held_ = true;
  pidRunning_ = false;
}

// Ideal form on the error, derivative on the measurement (a set-value step gives no kick).
// The integral is held while the output sits at 0 or 100 % and the error would push it further.
double Controller::Pid(double dt, const ControlInputs& in, double pv) {
  // y rises when the process needs less output: PV when heating, -PV when cooling.
  const double y = in.cooling ? -pv : pv;
  const double error = (in.cooling ? -in.sv : in.sv) - y;
  const double gain = 100.0 / in.band;  // percent per tenth
  if (!pidRunning_) {
    // Bumpless from a held output (MANUAL, auto-tuning): the integral starts where that output
    // is kept. From STOP, ON-OFF or power-on it starts empty.
    integral_ = held_ ? output_ - gain * error : 0;
    measured_ = y;
    derivative_ = 0;
    pidRunning_ = true;
  }
  if (in.derivative > 0 && dt > 0) {
    const double filterTime = in.derivative / DerivativeFilter;
    const double previous = measured_;
    measured_ += (y - measured_) * dt / (filterTime + dt);
    derivative_ = -gain * in.derivative * (measured_ - previous) / dt;
  } else {
    measured_ = y;
    derivative_ = 0;
  }
  const double bias = in.integral > 0 ? integral_ : in.pdOffset;
  const double unclamped = gain * error + bias + derivative_;
  const bool pushesPast = (unclamped >= 100 && error > 0) || (unclamped <= 0 && error < 0);
  if (in.integral > 0 && !pushesPast) integral_ += gain * error * dt / in.integral;
  return Clamp(unclamped);
}

double Controller::Output(double dt, const ControlInputs& in, double pv) {
  double output = 0;
  // demand > 0: the process needs the output (heat when below SV, cool when above).
  const double demand = in.cooling ? pv - in.sv : in.sv - pv;
  const bool pid = in.running && in.method == Method::PID && in.band > 0;
  if (!in.running) {
    output = 0;
  } else if (in.method == Method::Manual) {
    output = Clamp(in.manualOutput);
  } else if (in.method == Method::OnOff || in.band <= 0) {
    output = OnOff(demand, std::max(in.hysteresis, 0));
  } else {
    output = Pid(dt, in, pv);
  }
  if (!pid) pidRunning_ = false;
  held_ = in.running && in.method == Method::Manual;
  output_ = output;
  return output;
}

}  // namespace vidava::sim
