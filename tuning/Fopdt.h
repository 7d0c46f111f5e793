#pragma once

#include <span>
#include <vector>

// The first-order-plus-dead-time model of a process, and its least-squares fit to a record of
// output and PV. Degrees, percent and seconds throughout.
namespace vidava::tuning {

struct FopdtModel {
  double gain = 0;  // degrees of steady change per percent of output
  double tau = 0;   // time constant, s
  double dead = 0;  // dead time, s
  double rms = 0;   // RMS residual of the fit, degrees
};

// One reading: the output held from this time on, and the PV read at it.
struct StepSample {
  double time = 0;
  double output = 0;
  double pv = 0;
};

// The model's PV at each sample's time for the record's output history, starting steady at
// base with the first sample's output held since ever.
std::vector<double> ModelResponse(const FopdtModel& model, double base,
                                  std::span<const StepSample> samples);

// Fits gain, time constant and dead time (and the PV's steady start) by least squares. The
// record must start steady and change its output at least once; nothing is fitted otherwise
// (gain 0).
FopdtModel FitFopdt(std::span<const StepSample> samples);

}  // namespace vidava::tuning
