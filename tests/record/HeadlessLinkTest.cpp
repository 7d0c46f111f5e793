// vidava-record's recorder on a scripted line whose port fails: the recording ends at once
// with its file finished, a reason and exit status 1.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <fstream>
#include <sstream>

#include "protocol/RegisterMap.h"
#include "record/HeadlessRecorder.h"
#include "tests/support/FakeController.h"
#include "ui/LineSettings.h"

using namespace vidava::recorder;

namespace vidava::testing {
namespace {

struct LinkFailureCase {
  const char* name;
  bool afterFirstReply;  // the request of the second station fails, not the first one
};

// vidava-record's recorder on a scripted line with a fake bus, recording into a folder of its own.
class HeadlessOnScriptedLine : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    recorder.onEnded = [this](int code) { ended = code; };
  }

  QTemporaryDir dir;
  const std::string out = dir.filePath("plant.txt").toStdString();
  ScriptedLink link;
  FakeController bus{link};
  std::ostringstream status;
  HeadlessRecorder recorder{link, status, false};
  int ended = -1;  // the exit status the recording ended with
};

class HeadlessLinkFailure : public HeadlessOnScriptedLine,
                            public ::testing::WithParamInterface<LinkFailureCase> {};

TEST_P(HeadlessLinkFailure, FinishesTheFileAndEndsWithStatusOne) {
  bus.registers[1] = {{reg::PV, 253}, {reg::SV, 300}};

  link.failWrite = !GetParam().afterFirstReply;
  recorder.Start(LineChoice{}, {{1, 2}, 1, out});
  if (GetParam().afterFirstReply) {
    EXPECT_EQ(bus.Run(1), std::vector<std::string>{"01:4700/2"});
    // The first station's unit is read before the second station is asked.
    link.failWrite = true;
    EXPECT_EQ(bus.Run(1), std::vector<std::string>{"01:471C/1"});
  }
  EXPECT_EQ(ended, 1);
  EXPECT_NE(status.str().find("vidava-record: the serial port failed: write failed"),
            std::string::npos)
      << status.str();
  EXPECT_FALSE(link.Open());
  std::stringstream text;
  text << std::ifstream(out, std::ios::binary).rdbuf();
  EXPECT_EQ(text.str(), "01  02  00  00  00  00  00  00  01\r\nEnd\r\n");
}

INSTANTIATE_TEST_SUITE_P(Requests, HeadlessLinkFailure,
                         ::testing::Values(LinkFailureCase{"FirstRequest", false},
                                           LinkFailureCase{"SecondStationsRequest", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// Every station fell silent because the port hung up: the end says what became of the port.
TEST_F(HeadlessOnScriptedLine, TheEndSaysWhyThePortHungUp) {
  bus.silent.insert(1);
  recorder.Start(LineChoice{}, {{1}, 1, out});
  link.hangUp = "tcp://box:4001: the device server closed the connection";
  for (int i = 0; i < 8 && ended < 0; ++i) {
    link.TakeWritten();
    link.FireActiveTimer();
  }
  EXPECT_EQ(ended, 1);
  EXPECT_NE(status.str().find("vidava-record: no station answers any more (tcp://box:4001: the "
                              "device server closed the connection); the record file"),
            std::string::npos)
      << status.str();
}

// With --rejoin the same failure is an outage, not the end: a line of gaps for each cycle
// while the port cannot be opened again, then the values once it can.
TEST_F(HeadlessOnScriptedLine, APortThatFailsIsOpenedAgainWithGapLinesMeanwhile) {
  bus.registers[1] = {{reg::PV, 253}, {reg::SV, 300}};
  int gaps = 0;
  int values = 0;
  recorder.onCycle = [&](const QDateTime&, const std::vector<StationReading>& readings) {
    ++(readings[0].pv ? values : gaps);
    // The adapter is back after two cycles without it.
    link.failOpen = gaps < 2;
  };

  link.failWrite = true;
  recorder.Start(LineChoice{}, {{1}, 1, out, Rotation::None, false, 1});
  EXPECT_FALSE(link.Open());
  link.failWrite = false;
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(8);
  while (values == 0 && std::chrono::steady_clock::now() < end) {
    bus.Run(1);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  recorder.Finish();
  EXPECT_EQ(ended, -1);
  EXPECT_GE(gaps, 2);
  EXPECT_EQ(values, 1);
  EXPECT_EQ(status.str(),
            "vidava-record: the serial port failed: write failed; the recording goes on with gap "
            "lines, opens the port again and asks the stations each cycle until the bus is back\n"
            "vidava-record: the bus is back (station 1 answers); every station is read again\n");
  std::stringstream text;
  text << std::ifstream(out, std::ios::binary).rdbuf();
  const size_t gap = text.str().find("\r\n0 32768  32768  ");
  EXPECT_NE(gap, std::string::npos) << text.str();
  EXPECT_NE(text.str().find("\r\n0 253    300    ", gap), std::string::npos) << text.str();
  EXPECT_TRUE(text.str().ends_with("\r\nEnd\r\n"));
}

// Each station's unit is read in its first cycle, once: a controller that lights no unit lamp
// is left without one rather than given a guess.
TEST_F(HeadlessOnScriptedLine, UnitsAreReadInTheFirstCycleAndNotAgain) {
  bus.registers[1] = {{reg::PV, 1532}, {reg::SV, 1600}, {reg::StatusLamps, 0x44}};
  bus.registers[2] = {{reg::PV, 253}, {reg::SV, 300}, {reg::StatusLamps, 0x40}};
  std::vector<std::vector<StationReading>> cycles;
  recorder.onCycle = [&](const QDateTime&, const std::vector<StationReading>& readings) {
    cycles.push_back(readings);
  };
  recorder.Start(LineChoice{}, {{1, 2}, 1, out});
  EXPECT_EQ(bus.Run(8),
            (std::vector<std::string>{"01:4700/2", "01:471C/1", "02:4700/2", "02:471C/1"}));
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
  std::vector<std::string> second;
  while (second.size() < 2 && std::chrono::steady_clock::now() < end) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (const std::string& asked : bus.Run(8)) second.push_back(asked);
  }
  recorder.Finish();
  EXPECT_EQ(second, (std::vector<std::string>{"01:4700/2", "02:4700/2"}));
  ASSERT_EQ(cycles.size(), 2u);
  for (const auto& readings : cycles) {
    ASSERT_EQ(readings.size(), 2u);
    EXPECT_EQ(readings[0].unit, TemperatureUnit::Fahrenheit);
    EXPECT_EQ(readings[1].unit, std::nullopt);
  }
  EXPECT_EQ(status.str(), "");
}

}  // namespace
}  // namespace vidava::testing
