/*
 * Predicts the closed-loop answer to a set-value step by stepping a PID controller and a
 * first-order-plus-dead-time process together in small time steps, all as deviations from a steady
 * start. Dead time is a queue of past outputs, and the lag is advanced by its exact exponential
 * step. Overshoot and 2 % settling time are read off the simulated PV.
 */
#include "tuning/ClosedLoop.h"

#include <algorithm>
#include <cmath>
#include <deque>

namespace vidava::tuning {

StepResponse PredictSetValueStep(const FopdtModel& process, const PidSettings& pid,
                                 double outputPercent, double stepDegrees) {
  // Example: tau 60 s, dead 10 s, ti 40 s gives 20 × 70 + 10 × 40 = 1800 s.
  const double horizon = 20 * (process.tau + process.dead) + 10 * pid.ti;
  // Same example: min(60, max(10, 1)) / 50 = 0.2 s, never below 0.01 s.
  const double dt = std::max(0.01, std::min(process.tau, std::max(process.dead, 1.0)) / 50);
  const double gain = 100 / pid.band;  // percent per degree
  // Deviations from the steady start: PV 0, output outputPercent.
  double pv = 0, integral = outputPercent, output = outputPercent, filtered = 0;
  // 10 s / 0.2 s = 50 entries, prefilled with the starting output, so a new output reaches the
  // process 50 steps later.
  std::deque<double> pipe(static_cast<size_t>(std::lround(process.dead / dt)), outputPercent);
  double peak = 0, lastOutside = 0;
  const double band = 0.02 * std::abs(stepDegrees);
  for (double t = 0; t < horizon; t += dt) {
    const double error = stepDegrees - pv;
    double derivative = 0;
    if (pid.td > 0) {
      const double previous = filtered;
      // The measurement is filtered with time constant td/10 before differentiating.
      filtered += (pv - filtered) * dt / (pid.td / 10 + dt);
      derivative = -gain * pid.td * (filtered - previous) / dt;
    }
    const double bias = pid.ti > 0 ? integral : outputPercent;
    const double raw = gain * error + bias + derivative;
    output = std::clamp(raw, 0.0, 100.0);
    const bool pushesPast = (raw >= 100 && error > 0) || (raw <= 0 && error < 0);
    // The integral is frozen while the output is saturated and the error pushes it further.
    if (pid.ti > 0 && !pushesPast) integral += gain * error * dt / pid.ti;
    pipe.push_back(output);
    const double acting = pipe.front();
    pipe.pop_front();
    const double target = process.gain * (acting - outputPercent);
    pv += (target - pv) * (1 - std::exp(-dt / process.tau));
    peak = std::max(peak, (stepDegrees > 0 ? pv : -pv) - std::abs(stepDegrees));
    if (std::abs(pv - stepDegrees) > band) lastOutside = t + dt;
  }
  StepResponse response;
  response.overshootPct = 100 * std::max(peak, 0.0) / std::abs(stepDegrees);
  // A PV still leaving the band in the last tenth of the horizon counts as not settled.
  if (lastOutside < horizon * 0.9) response.settling = lastOutside;
  return response;
}

}  // namespace vidava::tuning
