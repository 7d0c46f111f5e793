// When the step test takes the PV for steady, on readings of known shapes.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "tuning/Steadiness.h"

namespace vidava::tuning {
namespace {

// One named PV trace with the verdicts IsSteady and HasAnswered are expected to give for it.
struct ShapeCase {
  const char* name;
  std::vector<double> pv;
  bool steady, answered;
};

void PrintTo(const ShapeCase& row, std::ostream* os) {
  *os << row.name;
}

// A first-order lag sampled once per index: 50 through the dead time, then rising toward 50 +
// rise; for example, tau 40, no dead time and rise 30 give 73.3 at index 60.
std::vector<double> Lag(int readings, double tau, double dead, double rise) {
  std::vector<double> pv;
  for (int t = 0; t < readings; ++t)
    pv.push_back(50 + (t > dead ? rise * (1 - std::exp(-(t - dead) / tau)) : 0));
  return pv;
}

class Steadiness : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(Steadiness, JudgesTheShape) {
  const ShapeCase& c = GetParam();
  EXPECT_EQ(IsSteady(c.pv), c.steady);
  EXPECT_EQ(HasAnswered(c.pv), c.answered);
}

// Below MinWindow readings neither verdict holds; at index 199, near five time constants, about
// 0.2 degree of rise remains.
INSTANTIATE_TEST_SUITE_P(
    Table, Steadiness,
    ::testing::Values(
        ShapeCase{"TooFewReadings", std::vector<double>(MinWindow - 1, 50), false, false},
        ShapeCase{"FlatInsideADeadTime", std::vector<double>(MinWindow, 50), true, false},
        ShapeCase{"HalfWayUpALag", Lag(60, 40, 0, 30), false, true},
        ShapeCase{"FiveTimeConstantsOn", Lag(200, 40, 0, 30), true, true}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::tuning
