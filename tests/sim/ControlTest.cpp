// The process model and the controller's PID on the model clock, without the line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "protocol/RegisterMap.h"
#include "sim/Station.h"

namespace vidava::sim::test {
namespace {

int PV(const Station& s) {
  return static_cast<int16_t>(s.Peek(reg::PV));
}

// Gain 2 degrees per percent, 50 s lag, 10 s dead time, at ambient 20.0.
Station SlowProcess(std::vector<std::pair<int, int>> settings) {
  StationConfig config{1, NewFirmware, 200, std::move(settings)};
  config.process = {2, 50, 10, 0, 20};
  return Station(config);
}

TEST(Process, ManualStepRisesAfterTheDeadTimeByGainAndTimeConstant) {
  Station s = SlowProcess({{reg::ControlMethod, 2}, {reg::ManualOutput, 0}});
  s.Write(reg::ManualOutput, 10);  // 10 % holds 20.0 + 20.0
  s.Step(9.5);
  EXPECT_EQ(PV(s), 200);
  s.Step(0.5 + 50);  // one time constant after the dead time: 63.2 % of the rise
  EXPECT_NEAR(PV(s), 200 + 0.632 * 200, 2);
  s.Step(600);
  EXPECT_NEAR(PV(s), 400, 1);
  EXPECT_EQ(s.Peek(reg::OutputLevel), 10);
}

TEST(Process, NoiseIsSeededAndHasItsStandardDeviation) {
  StationConfig config{7, NewFirmware, 250, {{reg::RunStop, 0}}};
  config.process.noise = 0.3;
  Station a(config), b(config);
  double sum = 0, squares = 0;
  const int n = 2000;
  for (int i = 0; i < n; ++i) {
    a.Step(1);
    b.Step(1);
    ASSERT_EQ(a.Peek(reg::PV), b.Peek(reg::PV));
    const double d = PV(a) - 250;
    sum += d;
    squares += d * d;
  }
  EXPECT_NEAR(sum / n, 0, 0.3);
  EXPECT_NEAR(std::sqrt(squares / n), 3, 0.4);  // tenths
}

struct PidCase {
  const char* name;
  int band, integral, derivative;
  int settlesAt;     // tenths, after 1800 s toward SV 100.0
  int maxOvershoot;  // tenths above SV on the way
};

void PrintTo(const PidCase& row, std::ostream* os) {
  *os << row.name;
}

class Pid : public ::testing::TestWithParam<PidCase> {};

// Process gain 2, so a band of 80.0 degrees is a loop gain of 2.5: P alone stops 80.0/3.5 short.
TEST_P(Pid, HonoursBandIntegralAndDerivative) {
  const PidCase& c = GetParam();
  Station s = SlowProcess(
      {{reg::SV, 1000}, {reg::KP, c.band}, {reg::KI, c.integral}, {reg::KD, c.derivative}});
  int peak = 0;
  for (int t = 0; t < 1800; ++t) {
    s.Step(1);
    peak = std::max(peak, PV(s));
  }
  EXPECT_NEAR(PV(s), c.settlesAt, 2);
  EXPECT_LE(peak - 1000, c.maxOvershoot);
}

INSTANTIATE_TEST_SUITE_P(
    Table, Pid,
    ::testing::Values(PidCase{"ProportionalOnlyLeavesAnOffset", 800, 0, 0, 1000 - 8000 / 35, 0},
                      // Held at 100 % on the way up, the integral does
                      // not wind up into a large overshoot.
                      PidCase{"IntegralRemovesTheOffset", 800, 50, 0, 1000, 80},
                      PidCase{"DerivativeDampsTheRise", 600, 50, 5, 1000, 80}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(Pid, TakesOverFromManualWithoutABump) {
  Station s = SlowProcess({{reg::ControlMethod, 2}, {reg::ManualOutput, 30}, {reg::SV, 1000}});
  s.Step(600);
  ASSERT_EQ(s.Peek(reg::OutputLevel), 30);
  s.Write(reg::ControlMethod, 0);
  s.Step(0.25);
  EXPECT_EQ(s.Peek(reg::OutputLevel), 30);
}

TEST(Pid, BandZeroIsOnOffControl) {
  Station s = SlowProcess({{reg::SV, 1000}, {reg::KP, 0}, {reg::Hyst, 10}});
  s.Step(600);
  int low = 2000, high = 0;
  for (int t = 0; t < 300; ++t) {
    s.Step(1);
    const uint16_t out = s.Peek(reg::OutputLevel);
    ASSERT_TRUE(out == 0 || out == 100) << out;
    low = std::min(low, PV(s));
    high = std::max(high, PV(s));
  }
  EXPECT_LT(low, 1000);  // swinging around SV
  EXPECT_GT(high, 1000);
}

}  // namespace
}  // namespace vidava::sim::test
