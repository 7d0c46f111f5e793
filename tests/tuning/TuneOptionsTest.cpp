// vidava-tune's command line: what it takes, and a table of what it refuses.
#include <gtest/gtest.h>

#include "tuning/TuneOptions.h"

namespace vidava::tuning {
namespace {

TEST(TuneCommandLine, TakesAStepTestWithLineOptions) {
  const TuneOptions o = ParseTuneArguments({"step", "--address", "3", "--output", "10:45",
                                            "--limit", "-12.5", "--max-time", "600", "--json",
                                            "--port", "/dev/ttyUSB1", "--baud", "19200"});
  EXPECT_EQ(o.mode, TuneOptions::Mode::Step);
  EXPECT_EQ(o.address, 3);
  EXPECT_EQ(std::make_pair(o.from, o.to), std::make_pair(10.0, 45.0));
  EXPECT_EQ(o.limit, -12.5);
  EXPECT_EQ(o.maxTime, 600);
  EXPECT_TRUE(o.json);
  EXPECT_EQ(o.line.device, "/dev/ttyUSB1");
  EXPECT_EQ(o.line.LineFrom({}).ComBaudRate, 3);
}

TEST(TuneCommandLine, TakesAnAnalysis) {
  const TuneOptions o = ParseTuneArguments({"analyse", "plant.txt", "--address", "2"});
  EXPECT_EQ(o.mode, TuneOptions::Mode::Analyse);
  EXPECT_EQ(o.recordFile, "plant.txt");
  EXPECT_EQ(o.address, 2);
  EXPECT_EQ(ParseTuneArguments({"step", "--help"}).mode, TuneOptions::Mode::Help);
}

class BadTuneCommandLine : public ::testing::TestWithParam<std::vector<std::string>> {};

TEST_P(BadTuneCommandLine, IsRefusedWithAMessage) {
  EXPECT_THROW(ParseTuneArguments(GetParam()), ArgumentError);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BadTuneCommandLine,
    ::testing::Values(
        std::vector<std::string>{"tune"}, std::vector<std::string>{"step", "--output", "10:40"},
        std::vector<std::string>{"step", "--address", "1"},
        std::vector<std::string>{"step", "--address", "0", "--output", "10:40"},
        std::vector<std::string>{"step", "--address", "1", "--output", "40"},
        std::vector<std::string>{"step", "--address", "1", "--output", "40:40"},
        std::vector<std::string>{"step", "--address", "1", "--output", "10:140"},
        std::vector<std::string>{"step", "--address", "1", "--output", "10:40", "--port", "LPT1"},
        std::vector<std::string>{"step", "--address", "1", "--output", "10:40", "--port",
                                 "tcp://plantbox"},
        std::vector<std::string>{"step", "--address", "1", "--output", "10:40", "--max-time"},
        std::vector<std::string>{"analyse"}, std::vector<std::string>{"analyse", "a.txt", "b.txt"},
        std::vector<std::string>{"analyse", "a.txt", "--limit", "100"}));

}  // namespace
}  // namespace vidava::tuning
