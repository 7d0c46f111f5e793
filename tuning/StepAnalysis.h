#pragma once

#include <optional>
#include <span>
#include <vector>

// How a closed loop answers the changes of its set value, from a recording of PV and SV.
// Values in tenths as recorded (NoData marks a gap and is skipped), results in degrees and
// seconds counted from each step's first line.
namespace vidava::tuning {

struct StepMetrics {
  long at = 0;  // the data line (from 0) where the new set value first shows
  double from = 0, to = 0;
  std::optional<double> rise;  // 10 to 90 % of the step
  double overshoot = 0;        // beyond the new set value, degrees
  double overshootPct = 0;     // of the step
  // Into the larger of 2 % of the step and 0.5 degree, for good; none when the PV does not
  // settle before the next change or the end.
  std::optional<double> settling;
  double steadyError = 0;  // the new SV minus the mean PV over the last tenth of the segment
  double iae = 0;          // degree-seconds
};

inline constexpr double SettleDegrees = 0.5;
inline constexpr double SettleShare = 0.02;

std::vector<StepMetrics> AnalyseSteps(std::span<const int> pv, std::span<const int> sv,
                                      double sampleSeconds);

}  // namespace vidava::tuning
