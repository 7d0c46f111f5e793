#pragma once

#include <optional>

#include "tuning/Fopdt.h"

// How a PID loop on a fitted process answers a set-value step, predicted before any setting is
// written: the controller's ideal form with the derivative on the measurement and the integral
// held at 0 and 100 %.
namespace vidava::tuning {

struct PidSettings {
  double band = 0;  // degrees; 100 % output across it
  double ti = 0;    // s; 0: no integral
  double td = 0;    // s; 0: no derivative
};

struct StepResponse {
  double overshootPct = 0;         // of the step
  std::optional<double> settling;  // s, into 2 % of the step; none within the horizon
};

// A step of the set value by stepDegrees from a steady state at outputPercent.
StepResponse PredictSetValueStep(const FopdtModel& process, const PidSettings& pid,
                                 double outputPercent, double stepDegrees);

}  // namespace vidava::tuning
