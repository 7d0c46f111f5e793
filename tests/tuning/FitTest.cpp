// The model fit on step tests simulated here: known processes, PV read in tenths with noise.
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "tuning/Fopdt.h"

namespace vidava::tuning {
namespace {

struct ProcessCase {
  const char* name;
  double gain, tau, dead, noise;
};

void PrintTo(const ProcessCase& row, std::ostream* os) {
  *os << row.name;
}

// Steady at 20 % for 30 s, then 60 %, read every second as a controller reports it (tenths),
// until the response is over; the process runs on a finer clock than the readings.
std::vector<StepSample> SimulatedStepTest(const ProcessCase& p) {
  constexpr double Fine = 0.01, From = 20, To = 60, StepAt = 30, Ambient = 25;
  std::mt19937 random(7);
  std::normal_distribution<double> noise(0, 1);
  double pv = Ambient + p.gain * From;
  std::vector<StepSample> samples;
  const double end = StepAt + p.dead + 6 * p.tau;
  for (int second = 0; second <= end; ++second) {
    const double output = second >= StepAt ? To : From;
    const double read = pv + noise(random) * p.noise;
    samples.push_back({double(second), output, std::round(read * 10) / 10});
    for (int k = 0; k < std::lround(1 / Fine); ++k) {
      const double t = second + k * Fine;
      const double acting = t - p.dead >= StepAt ? To : From;
      pv += (Ambient + p.gain * acting - pv) * (1 - std::exp(-Fine / p.tau));
    }
  }
  return samples;
}

class Fit : public ::testing::TestWithParam<ProcessCase> {};

// Gain and time constant within 5 %, dead time within one reading.
TEST_P(Fit, RecoversTheProcess) {
  const ProcessCase& p = GetParam();
  const FopdtModel m = FitFopdt(SimulatedStepTest(p));
  EXPECT_NEAR(m.gain, p.gain, 0.05 * p.gain);
  EXPECT_NEAR(m.tau, p.tau, 0.05 * p.tau);
  EXPECT_NEAR(m.dead, p.dead, 1.0);
  // The residual is the noise and the rounding to tenths, nothing of the model.
  EXPECT_LT(m.rms, p.noise + 0.1);
}

INSTANTIATE_TEST_SUITE_P(Table, Fit,
                         ::testing::Values(ProcessCase{"SmallGainFast", 0.5, 10, 0, 0},
                                           ProcessCase{"SmallGainNoisy", 0.5, 60, 5, 0.3},
                                           ProcessCase{"FastWithLongDeadTime", 2, 10, 30, 0.1},
                                           ProcessCase{"DeadTimeBetweenReadings", 1, 40, 12.5, 0.2},
                                           ProcessCase{"HighGainSlowNoisy", 5, 120, 30, 0.3},
                                           ProcessCase{"HighGainFast", 5, 10, 3, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(Fit, NeedsAnOutputChange) {
  const std::vector<StepSample> flat(50, StepSample{0, 30, 80});
  EXPECT_EQ(FitFopdt(flat).gain, 0);
  EXPECT_EQ(FitFopdt({}).gain, 0);
}

}  // namespace
}  // namespace vidava::tuning
