// The process behind each controller: PV, output, alarms and auto-tuning on the model clock.
#include "SimLine.h"
#include "sim/Alarms.h"

namespace vidava::sim::test {
namespace {

int Signed(uint16_t w) {
  return w > 0x8000 ? w - 0x10000 : w;
}

TEST_F(SimLine, HeatingBringsPvToSvWithOutputFollowing) {
  Write(NewStation, reg::SV, 1000);
  bus_.Step(1);
  // Far below SV: nearly full power; the factory derivative time already brakes the rise.
  EXPECT_GT(Word(NewStation, reg::OutputLevel), 90);
  // The factory integral time (260 s) takes the last degree away slowly.
  bus_.Step(1500);
  EXPECT_NEAR(Signed(Word(NewStation, reg::PV)), 1000, 5);
  const int holding = Word(NewStation, reg::OutputLevel);
  EXPECT_GT(holding, 0);
  EXPECT_LT(holding, 100);
}

TEST_F(SimLine, CoolingPullsPvDownToSv) {
  Write(NewStation, reg::HeatCool, 1);
  Write(NewStation, reg::SV, 50);
  bus_.Step(1500);
  EXPECT_NEAR(Signed(Word(NewStation, reg::PV)), 50, 5);
  EXPECT_GT(Word(NewStation, reg::OutputLevel), 0);
}

TEST_F(SimLine, StopSwitchesTheOutputOffAndPvDriftsToAmbient) {
  Write(NewStation, reg::SV, 1000);
  bus_.Step(600);
  Write(NewStation, reg::RunStop, 0);
  bus_.Step(1200);
  EXPECT_EQ(Word(NewStation, reg::OutputLevel), 0);
  EXPECT_EQ(Word(NewStation, reg::StatusLamps) & bits::Output, 0);
  EXPECT_NEAR(Signed(Word(NewStation, reg::PV)), ProcessParameters().ambient * 10, 5);
}

// Old firmware reports percent times the control period; dividing by 4712 gives percent.
TEST_F(SimLine, OldFirmwareOutputDividesByControlPeriodToPercent) {
  for (int station : {NewStation, OldStation}) {
    Write(station, reg::ControlMethod, 2);
    Write(station, reg::ManualOutput, 40);
    Write(station, reg::CtrlPeriod, 15);
  }
  bus_.Step(1);
  EXPECT_EQ(Word(NewStation, reg::OutputLevel), 40);
  EXPECT_EQ(Word(OldStation, reg::OutputLevel), 40 * 15);
  // 40 % of a 2000 s period does not fit a word: it saturates instead of wrapping to 7 %.
  Write(OldStation, reg::CtrlPeriod, 2000);
  EXPECT_EQ(Word(OldStation, reg::OutputLevel), 0xFFFF);
}

TEST_F(SimLine, PvOffsetShiftsTheReportedValue) {
  const int before = Signed(Word(NewStation, reg::PV));
  Write(NewStation, reg::PVOffset, 0xFFEC);  // -2.0
  EXPECT_EQ(Signed(Word(NewStation, reg::PV)), before - 20);
}

TEST_F(SimLine, AutoTuningLightsItsLampAndEndsByItselfWithNewSettings) {
  ASSERT_EQ(Write(NewStation, reg::AutoTuning, 1), WriteRequest(NewStation, reg::AutoTuning, 1));
  bus_.Step(1);
  EXPECT_TRUE(Word(NewStation, reg::StatusLamps) & bits::AutoTuning);
  EXPECT_EQ(Word(NewStation, reg::AutoTuning), 1);
  const int factoryBand = Word(NewStation, reg::KP);
  for (int minute = 0; minute < 60 && Word(NewStation, reg::AutoTuning) != 0; ++minute) {
    bus_.Step(60);
  }
  EXPECT_FALSE(Word(NewStation, reg::StatusLamps) & bits::AutoTuning);
  EXPECT_EQ(Word(NewStation, reg::AutoTuning), 0);
  EXPECT_NE(Word(NewStation, reg::KP), factoryBand);
  EXPECT_GT(Word(NewStation, reg::KI), 0);
}

TEST_F(SimLine, AlarmLampsFollowTheLimits) {
  Write(NewStation, reg::SV, 1000);
  Write(NewStation, reg::Alarm1Mode, 6);  // absolute up
  Write(NewStation, reg::AL1H, 500);
  Write(NewStation, reg::Alarm2Mode, 3);  // down limit: below SV - AL2L
  Write(NewStation, reg::AL2L, 100);
  bus_.Step(1);
  EXPECT_EQ(Word(NewStation, reg::StatusLamps) & (bits::Alarm1 | bits::Alarm2), bits::Alarm2);
  bus_.Step(600);
  EXPECT_EQ(Word(NewStation, reg::StatusLamps) & (bits::Alarm1 | bits::Alarm2), bits::Alarm1);
}

struct AlarmCase {
  const char* name;
  int mode;
  int pv;
  bool on;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const AlarmCase& row, std::ostream* os) {
  *os << row.name;
}

class AlarmModes : public ::testing::TestWithParam<AlarmCase> {};

// SV 100.0, upper limit 5.0 (deviation) or 105.0 (absolute), lower 3.0 or 97.0.
TEST_P(AlarmModes, FollowTheModeTable) {
  const AlarmCase& c = GetParam();
  const bool absolute = c.mode >= 5 && c.mode <= 7;
  const AlarmLimits limits{c.mode, absolute ? 1050 : 50, absolute ? 970 : 30};
  EXPECT_EQ(AlarmCondition(limits, c.pv, 1000), c.on);
}

INSTANTIATE_TEST_SUITE_P(Table, AlarmModes,
                         ::testing::Values(AlarmCase{"DisableNeverAlarms", 0, 2000, false},
                                           AlarmCase{"UpDownAbove", 1, 1051, true},
                                           AlarmCase{"UpDownAtTheLimit", 1, 1050, false},
                                           AlarmCase{"UpDownBelow", 1, 969, true},
                                           AlarmCase{"UpIgnoresLow", 2, 900, false},
                                           AlarmCase{"DownBelow", 3, 969, true},
                                           AlarmCase{"ReverseInsideBand", 4, 1000, true},
                                           AlarmCase{"ReverseOutsideBand", 4, 1060, false},
                                           AlarmCase{"AbsoluteUpDownLow", 5, 960, true},
                                           AlarmCase{"AbsoluteUp", 6, 1051, true},
                                           AlarmCase{"AbsoluteDownInside", 7, 980, false},
                                           AlarmCase{"StandbyUpDownCondition", 8, 969, true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A standby alarm stays quiet on a cold start until PV has once been inside its limits.
TEST(AlarmStandby, WaitsForPvToComeInsideFirst) {
  AlarmChannel channel;
  const AlarmLimits limits{10, 50, 30};  // standby down limit
  EXPECT_FALSE(channel.Update(limits, 250, 1000));
  EXPECT_FALSE(channel.Update(limits, 1000, 1000));
  EXPECT_TRUE(channel.Update(limits, 900, 1000));
  channel.Rearm();
  EXPECT_FALSE(channel.Update(limits, 900, 1000));
}

}  // namespace
}  // namespace vidava::sim::test
