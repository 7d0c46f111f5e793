// The analysis of recorded set-value steps: metrics on small hand-made traces, and what a
// record file gives it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "recording/RecordFormat.h"
#include "tuning/RecordTrace.h"
#include "tuning/StepAnalysis.h"

namespace vidava::tuning {
namespace {

using recorder::NoData;

// SV 50.0 -> 60.0 at line 5 (the PV overshoots by 1.0 and settles), then 60.0 -> 40.0 at line
// 25 (the PV never gets there). Sample time 2 s.
struct Trace {
  std::vector<int> pv, sv;
};
Trace TwoSteps() {
  Trace t;
  t.sv.assign(5, 500);
  t.sv.resize(25, 600);
  t.sv.resize(35, 400);
  t.pv = {500, 500, 500, 500, 500, 500, 520, 560, 590, 610, 605, 601, 600, 600, 600, 600, 600, 600,
          600, 600, 600, 600, 600, 600, 600, 590, 560, 520, 500, 480, 470, 465, 462, 461, 460};
  return t;
}

TEST(Analysis, MeasuresEachSetValueStep) {
  const Trace t = TwoSteps();
  const std::vector<StepMetrics> steps = AnalyseSteps(t.pv, t.sv, 2);
  ASSERT_EQ(steps.size(), 2u);
  const StepMetrics& up = steps[0];
  EXPECT_EQ(up.at, 5);
  EXPECT_EQ(std::make_pair(up.from, up.to), std::make_pair(50.0, 60.0));
  EXPECT_DOUBLE_EQ(*up.rise, 4);  // 52.0 at line 6, 59.0 at line 8
  EXPECT_NEAR(up.overshoot, 1.0, 1e-9);
  EXPECT_NEAR(up.overshootPct, 10, 1e-9);
  EXPECT_DOUBLE_EQ(*up.settling, 10);  // last outside 0.5 degree at line 9
  EXPECT_NEAR(up.steadyError, 0, 1e-9);
  EXPECT_NEAR(up.iae, (10 + 8 + 4 + 1 + 1 + 0.5 + 0.1) * 2, 1e-9);

  const StepMetrics& down = steps[1];
  EXPECT_EQ(down.at, 25);
  EXPECT_FALSE(down.rise);      // never within 90 % of the way
  EXPECT_FALSE(down.settling);  // still 2.0 above at the end
  EXPECT_EQ(down.overshoot, 0);
  EXPECT_NEAR(down.steadyError, 40.0 - 46.0, 1e-9);  // the last tenth: line 34
}

TEST(Analysis, SkipsGapsAndKeepsTheStepAcrossThem) {
  Trace t = TwoSteps();
  t.pv[12] = NoData;
  t.sv[3] = NoData;   // a dropped line before the step is no change of SV
  t.sv[20] = NoData;  // nor is one inside a segment
  t.pv[20] = NoData;
  const std::vector<StepMetrics> steps = AnalyseSteps(t.pv, t.sv, 2);
  ASSERT_EQ(steps.size(), 2u);
  EXPECT_EQ(steps[0].at, 5);
  EXPECT_DOUBLE_EQ(*steps[0].settling, 10);
}

class RecordFile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(folder_);
    std::ofstream out(path_, std::ios::binary);
    out << recorder::HeaderLine({3, 9, 0, 0, 0, 0, 0, 0}, 5) << "\r\n";
    const Trace t = TwoSteps();
    for (size_t i = 0; i < t.pv.size(); ++i) {
      out << recorder::SampleFields(1, 250, 300) << recorder::SampleFields(2, t.pv[i], t.sv[i])
          << recorder::TimeStamp(int(i) * 5) << "\r\n";
    }
    out << "End\r\n";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }

  // A folder of this test's own: ctest runs the tests of this file side by side.
  const std::string folder_ = [] {
    std::string path = ::testing::TempDir() + "vidava-analysis-XXXXXX";
    return std::string(mkdtemp(path.data()));
  }();
  const std::string path_ = folder_ + "/loop.txt";
};

TEST_F(RecordFile, GivesTheStationsColumnsAndSampleTime) {
  EXPECT_EQ(RecordedStations(path_), (std::vector<int>{3, 9}));
  const StationTrace trace = ReadStationTrace(path_, 9);
  EXPECT_EQ(trace.sampleSeconds, 5);
  EXPECT_EQ(trace.pv, TwoSteps().pv);
  EXPECT_EQ(trace.sv, TwoSteps().sv);
}

TEST_F(RecordFile, RefusesWhatItCannotAnalyse) {
  EXPECT_THROW(ReadStationTrace(path_, 4), std::runtime_error);  // not recorded
  EXPECT_THROW(ReadStationTrace(folder_ + "/missing.txt", 3), std::runtime_error);
  std::ofstream(folder_ + "/notes.txt") << "shopping list\r\nmilk\r\n";
  EXPECT_THROW(ReadStationTrace(folder_ + "/notes.txt", 3), std::runtime_error);
}

}  // namespace
}  // namespace vidava::tuning
