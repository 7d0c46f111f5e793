// The tuning rules on fitted processes: only settings that keep a set-value step within 10 %
// overshoot are offered, in the controller's units.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <tuple>

#include "tuning/TuningRules.h"

namespace vidava::tuning {
namespace {

struct ModelCase {
  const char* name;
  FopdtModel model;
};

void PrintTo(const ModelCase& row, std::ostream* os) {
  *os << row.name;
}

class Rules : public ::testing::TestWithParam<ModelCase> {};

TEST_P(Rules, OfferAPiAndAPidThatKeepOvershootWithinTenPercent) {
  const FopdtModel& m = GetParam().model;
  const double from = 20, step = m.gain * 40;
  const std::vector<Suggestion> offered = SuggestSettings(m, from, step);
  const auto named = [&](const char* kind) {
    return std::any_of(offered.begin(), offered.end(), [&](const Suggestion& s) {
      return s.rule.ends_with(kind) && (std::string(kind) == " PI" ? s.kd == 0 : s.kd > 0);
    });
  };
  EXPECT_TRUE(named(" PI"));
  EXPECT_TRUE(named(" PID"));
  for (const Suggestion& s : offered) {
    SCOPED_TRACE(s.rule);
    EXPECT_LE(s.predicted.overshootPct, MaxOvershootPct);
    EXPECT_TRUE(s.predicted.settling);
    EXPECT_EQ(s.kp, std::lround(s.settings.band * 10));
  }
}

INSTANTIATE_TEST_SUITE_P(Table, Rules,
                         ::testing::Values(ModelCase{"LagDominant", {5, 120, 2, 0}},
                                           ModelCase{"Balanced", {1, 40, 12, 0}},
                                           ModelCase{"DeadTimeDominant", {2, 10, 30, 0}},
                                           ModelCase{"CoolingGainNegative", {-1.5, 60, 8, 0}},
                                           ModelCase{"NoDeadTimeSeen", {0.5, 30, 0, 0}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The classic ultimate-gain rule (the simulator's auto-tune) is the yardstick: on the same
// process its set-value step overshoots well beyond what the offered rules allow.
TEST(Rules, UltimateGainRuleOvershootsWhereTheOfferedOnesDoNot) {
  const FopdtModel m{1, 40, 12, 0};
  // Ultimate gain and period of this process, from its phase crossover (solved numerically).
  double w = 0.01;
  for (int i = 0; i < 100; ++i) {
    const double phase = -std::atan(w * m.tau) - w * m.dead;  // want -pi
    w *= std::pow(std::numbers::pi / -phase, 0.5);
  }
  const double ku = std::sqrt(1 + w * w * m.tau * m.tau) / m.gain;
  const double pu = 2 * std::numbers::pi / w;
  const PidSettings zn{100 / (0.6 * ku), pu / 2, pu / 8};
  // A small step, so the output does not saturate and hide it.
  EXPECT_GT(PredictSetValueStep(m, zn, 50, 5).overshootPct, 2 * MaxOvershootPct);
}

TEST(Rules, RegisterWordsAreTheRoundedSettings) {
  const Suggestion s = AsRegisters("X", {79.44, 10.4, 1.6});
  EXPECT_EQ(std::make_tuple(s.kp, s.ki, s.kd), std::make_tuple(794, 10, 2));
  EXPECT_DOUBLE_EQ(s.settings.band, 79.4);
}

}  // namespace
}  // namespace vidava::tuning
