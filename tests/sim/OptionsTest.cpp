// The simulator's command line.
#include <gtest/gtest.h>

#include <stdexcept>
#include <tuple>

#include "sim/Options.h"

namespace vidava::sim {
namespace {

// Value of the first setting for reg in the parsed station, or -1 when the station sets none.
int Setting(const StationSetup& s, int reg) {
  for (const auto& [r, value] : s.config.settings) {
    if (r == reg) return value;
  }
  return -1;
}

TEST(StationSetup, TakesSettingsFaultsAndDegrees) {
  // Degrees take one decimal and are stored in tenths: sv=-12.5 becomes -125, and pv=30 a starting
  // PV of 300. Faults keep their command-line order, and silent, given no value, carries 0.
  const StationSetup s = ParseStation("2:fw=0x119:type=1:write=0:sv=-12.5:pv=30:slow=300:silent");
  EXPECT_EQ(s.config.address, 2);
  EXPECT_EQ(s.config.firmware, 0x119);
  EXPECT_EQ(s.config.startPV, 300);
  EXPECT_EQ(Setting(s, reg::InputType), 1);
  EXPECT_EQ(Setting(s, reg::ComWrite), 0);
  EXPECT_EQ(Setting(s, reg::SV), -125);
  ASSERT_EQ(s.faults.size(), 2u);
  EXPECT_EQ(s.faults[0], std::make_pair(Fault::Slow, 300));
  EXPECT_EQ(s.faults[1], std::make_pair(Fault::Silent, 0));
}

TEST(StationSetup, TakesTheEndsOfEachRange) {
  // 3276.8 is accepted as 32768, though the bad-command-line table refuses 3276.9, and -3276.7 is
  // accepted as -32767. Type 18, out 100 and fw 0xFFFF are the top of their ranges.
  const StationSetup s = ParseStation("1:sv=3276.8:al1h=-3276.7:type=18:out=100:fw=0xFFFF");
  EXPECT_EQ(Setting(s, reg::SV), 32768);
  EXPECT_EQ(Setting(s, reg::AL1H), -32767);
  EXPECT_EQ(Setting(s, reg::InputType), 18);
  EXPECT_EQ(Setting(s, reg::ManualOutput), 100);
  EXPECT_EQ(s.config.firmware, 0xFFFF);
}

TEST(StationSetup, TakesTheProcessAndKeepsItsDefaultsOtherwise) {
  const StationSetup s = ParseStation("3:gain=0.5:tau=10:dead=2.5:noise=0.3:ambient=-5");
  EXPECT_DOUBLE_EQ(s.config.process.gain, 0.5);
  EXPECT_DOUBLE_EQ(s.config.process.tau, 10);
  EXPECT_DOUBLE_EQ(s.config.process.dead, 2.5);
  EXPECT_DOUBLE_EQ(s.config.process.noise, 0.3);
  EXPECT_DOUBLE_EQ(s.config.process.ambient, -5);
  const ProcessParameters plain = ParseStation("4").config.process;
  // A station without process keys gets gain 5, tau 120, no dead time, no noise and ambient 25.
  EXPECT_EQ(std::make_tuple(plain.gain, plain.tau, plain.dead, plain.noise, plain.ambient),
            std::make_tuple(5.0, 120.0, 0.0, 0.0, 25.0));
  EXPECT_DOUBLE_EQ(ParseOptions({"--speed", "20"}).speed, 20);
}

TEST(StationSetup, FaultWithoutValueTakesItsDefault) {
  const StationSetup s = ParseStation("7:drop");
  ASSERT_EQ(s.faults.size(), 1u);
  // drop alone carries no number, so its value comes from the fault table rather than being 0.
  EXPECT_EQ(s.faults[0].second, Info(Fault::Drop).defaultValue);
}

class BadCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadCommandLine, IsRefusedWithAMessage) {
  // Every row must be refused with std::invalid_argument rather than parsed into options.
  EXPECT_THROW(ParseOptions(GetParam()), std::invalid_argument);
}

// Rows cover addresses 0 and 256, a non-number, an unknown key and a second decimal. They also
// cover values one step past a range end, a fault given a value, the same station twice, a missing
// or negative baud, zero gain or speed, a negative tau and an unknown option.
INSTANTIATE_TEST_SUITE_P(
    Cases, BadCommandLine,
    ::testing::Values(std::vector<std::string>{"--station", "0"},
                      std::vector<std::string>{"--station", "256"},
                      std::vector<std::string>{"--station", "x"},
                      std::vector<std::string>{"--station", "1:colour=red"},
                      std::vector<std::string>{"--station", "1:sv=12.34"},
                      std::vector<std::string>{"--station", "1:sv=3276.9"},
                      std::vector<std::string>{"--station", "1:pv=-3276.8"},
                      std::vector<std::string>{"--station", "1:type=19"},
                      std::vector<std::string>{"--station", "1:alm1=-1"},
                      std::vector<std::string>{"--station", "1:out=101"},
                      std::vector<std::string>{"--station", "1:fw=-1"},
                      std::vector<std::string>{"--station", "1:silent=4"},
                      std::vector<std::string>{"--station", "1", "--station", "1:fw=0x119"},
                      std::vector<std::string>{"--baud"}, std::vector<std::string>{"--baud", "-1"},
                      std::vector<std::string>{"--station", "1:gain=0"},
                      std::vector<std::string>{"--station", "1:tau=-1"},
                      std::vector<std::string>{"--station", "1:noise=x"},
                      std::vector<std::string>{"--speed", "0"},
                      std::vector<std::string>{"--frobnicate"}));

TEST(CommandLine, WithoutStationsSimulatesTheDemoBus) {
  // A baud of 0 is accepted. With no --station the four demo stations are set up, at least one of
  // them on old firmware.
  const SimOptions o = ParseOptions({"--baud", "0", "--link", "/tmp/x"});
  EXPECT_EQ(o.baud, 0);
  EXPECT_EQ(o.link, "/tmp/x");
  ASSERT_EQ(o.stations.size(), 4u);
  bool oldFirmware = false;
  for (const StationSetup& s : o.stations) oldFirmware |= !IsNewFirmware(s.config.firmware);
  EXPECT_TRUE(oldFirmware);
}

TEST(CommandLine, HelpListsEveryFault) {
  const std::string help = HelpText();
  // Each name in FaultTable must appear somewhere in the help text.
  for (const FaultInfo& f : FaultTable) EXPECT_NE(help.find(f.name), std::string::npos);
}

}  // namespace
}  // namespace vidava::sim
