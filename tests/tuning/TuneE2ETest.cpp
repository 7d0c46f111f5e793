// vidava-tune against the simulator on a pseudo-terminal, the model clock sped up twenty times
// so a step test takes seconds: the process it recovers, and the controller left as it was
// after a limit, a SIGTERM and a refusal of writes. And its analysis of a recording of the
// simulator's own closed loop.
#include <gtest/gtest.h>

#include <signal.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <thread>

#include "protocol/RegisterMap.h"
#include "recording/RecordFormat.h"
#include "sim/LineServer.h"
#include "tests/record/RecordProgram.h"

namespace vidava::tuning {
namespace {

using namespace std::chrono_literals;
using testing::Finished;

constexpr double Speed = 20;
constexpr int Station = 1;
// Gain 2 degrees per percent, 30 s lag, 6 s dead time (model seconds).
constexpr double Gain = 2, Tau = 30, Dead = 6;
constexpr int KP = 555, KI = 77, KD = 2;  // a loop that holds steady

double Field(const std::string& json, const std::string& name) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + name + "\": (-?[0-9.]+)"))) return -1e9;
  return std::stod(m[1]);
}

class TuneOnSimulator : public ::testing::Test {
 protected:
  void TearDown() override {
    server_.reset();
    std::filesystem::remove_all(folder_);
  }

  // Steady at 20 % of output (65.0 degrees) under the given method and output.
  void StartBus(int method, int output, bool writable = true) {
    sim::StationConfig config{Station,
                              NewFirmware,
                              650,
                              {{reg::ControlMethod, method},
                               {reg::ManualOutput, output},
                               {reg::SV, 650},
                               {reg::KP, KP},
                               {reg::KI, KI},
                               {reg::KD, KD},
                               {reg::ComWrite, writable ? 1 : 0}}};
    config.process = {Gain, Tau, Dead, 0, 25};
    bus_.Add(config);
    // Settled before the line opens, so the output the tool finds is the one the test saw.
    bus_.With(Station, [](sim::Station& s) { return s.Step(3000), 0; });
    server_ = std::make_unique<sim::LineServer>(bus_, sim::LineOptions{0, true, Speed});
    server_->Start();
    std::filesystem::create_directories(folder_);
  }

  pid_t StartTune(std::vector<std::string> args) {
    args.insert(args.begin(), VIDAVA_TUNE_PROGRAM);
    for (const char* a : {"--port", "", "--sample", "0.1"}) args.emplace_back(a);
    args[args.size() - 3] = server_->DevicePath();
    return testing::StartProcess(args, folder_, "stdout.txt", "stderr.txt");
  }

  int Word(int reg) {
    return bus_.With(Station, [reg](sim::Station& s) { return int(s.Peek(reg)); });
  }

  void ExpectAsFound(int method, int output) {
    EXPECT_EQ(Word(reg::ControlMethod), method);
    EXPECT_EQ(Word(reg::ManualOutput), output);
    EXPECT_EQ(Word(reg::KP), KP);
    EXPECT_EQ(Word(reg::KI), KI);
    EXPECT_EQ(Word(reg::KD), KD);
  }

  sim::Bus bus_;
  std::unique_ptr<sim::LineServer> server_;
  // A folder of this test's own: ctest runs the tests of this file side by side.
  const std::string folder_ = [] {
    std::string path = ::testing::TempDir() + "vidava-tune-e2e-XXXXXX";
    return std::string(mkdtemp(path.data()));
  }();
};

TEST_F(TuneOnSimulator, StepTestRecoversTheProcessAndRestores) {
  StartBus(2, 20);
  const Finished f = testing::WaitRecordProgram(
      StartTune({"step", "--address", "1", "--output", "20:60", "--json"}), folder_, 60000);
  ASSERT_EQ(f.exitCode, 0) << f.err;
  // The tool's clock is the wall clock: the model's seconds pass twenty times faster.
  EXPECT_NEAR(Field(f.out, "gain"), Gain, 0.05 * Gain) << f.out;
  EXPECT_NEAR(Field(f.out, "tau") * Speed, Tau, 0.05 * Tau) << f.out;
  EXPECT_NEAR(Field(f.out, "dead") * Speed, Dead, 0.1 * Speed) << f.out;  // one reading
  EXPECT_NE(f.out.find("\"rule\": \"SIMC PI\""), std::string::npos) << f.out;
  EXPECT_NE(f.out.find("\"restored\": true"), std::string::npos);
  ExpectAsFound(2, 20);
  EXPECT_EQ(Word(reg::OutputLevel), 20);
}

TEST_F(TuneOnSimulator, LimitStopsAtOnceAndRestores) {
  StartBus(2, 20);
  const Finished f = testing::WaitRecordProgram(
      StartTune({"step", "--address", "1", "--output", "20:80", "--limit", "80"}), folder_, 30000);
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_NE(f.err.find("passed the limit of 80.0 degrees"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("were restored"), std::string::npos) << f.err;
  // Stopped at the first reading beyond the limit: the PV rises at most 8 degrees (4 degrees
  // per model second) between two readings.
  std::smatch pv;
  ASSERT_TRUE(std::regex_search(f.err, pv, std::regex("the PV \\(([0-9.]+)\\)"))) << f.err;
  EXPECT_LT(std::stod(pv[1]), 88.5);
  ExpectAsFound(2, 20);
}

TEST_F(TuneOnSimulator, SigtermRestoresAndFails) {
  StartBus(0, 0);  // PID holding 65.0
  const int found = Word(reg::OutputLevel);
  const pid_t pid = StartTune({"step", "--address", "1", "--output", "20:60"});
  std::this_thread::sleep_for(1s);  // inside the first wait
  ASSERT_EQ(Word(reg::ControlMethod), 2);
  kill(pid, SIGTERM);
  const Finished f = testing::WaitRecordProgram(pid, folder_, 10000);
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_NE(f.err.find("interrupted"), std::string::npos) << f.err;
  EXPECT_EQ(Word(reg::ControlMethod), 0);
  EXPECT_NEAR(Word(reg::ManualOutput), found, 1);
  EXPECT_EQ(Word(reg::KP), KP);
  EXPECT_EQ(Word(reg::KI), KI);
  EXPECT_EQ(Word(reg::KD), KD);
}

TEST_F(TuneOnSimulator, LostControllerIsReported) {
  StartBus(2, 20);
  const pid_t pid = StartTune({"step", "--address", "1", "--output", "20:60"});
  std::this_thread::sleep_for(1s);
  bus_.SetFault(Station, sim::Fault::Silent);
  const Finished f = testing::WaitRecordProgram(pid, folder_, 20000);
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_NE(f.err.find("station 1 stopped answering"), std::string::npos) << f.err;
  EXPECT_NE(f.err.find("could NOT be restored"), std::string::npos) << f.err;
}

TEST_F(TuneOnSimulator, ControllerRefusingWritesIsLeftAlone) {
  StartBus(0, 33, false);
  const Finished f = testing::WaitRecordProgram(
      StartTune({"step", "--address", "1", "--output", "20:60"}), folder_, 10000);
  EXPECT_EQ(f.exitCode, 1);
  EXPECT_NE(f.err.find("does not allow writes"), std::string::npos) << f.err;
  ExpectAsFound(0, 33);
}

// The simulator's loop on SIMC-like settings recorded every 5 s, with two set-value steps; the
// file is written in the record format line by line as the model clock runs.
TEST_F(TuneOnSimulator, AnalysesARecordingOfTheSimulatorsClosedLoop) {
  std::filesystem::create_directories(folder_);
  sim::StationConfig config{
      Station, NewFirmware, 650, {{reg::SV, 650}, {reg::KP, 1000}, {reg::KI, 30}, {reg::KD, 0}}};
  config.process = {Gain, Tau, Dead, 0.1, 25};
  sim::Station station(config);
  const std::string path = folder_ + "/loop.txt";
  {
    std::ofstream out(path, std::ios::binary);
    out << recorder::HeaderLine({Station, 0, 0, 0, 0, 0, 0, 0}, 5) << "\r\n";
    for (int line = 0; line < 240; ++line) {
      if (line == 20) station.Write(reg::SV, 800);
      if (line == 140) station.Write(reg::SV, 700);
      out << recorder::SampleFields(1, static_cast<int16_t>(station.Peek(reg::PV)),
                                    static_cast<int16_t>(station.Peek(reg::SV)))
          << recorder::TimeStamp(line * 5) << "\r\n";
      station.Step(5);
    }
    out << "End\r\n";
  }
  const Finished f = testing::WaitRecordProgram(
      testing::StartProcess({VIDAVA_TUNE_PROGRAM, "analyse", path, "--json"}, folder_, "stdout.txt",
                            "stderr.txt"),
      folder_, 10000);
  ASSERT_EQ(f.exitCode, 0) << f.err;
  EXPECT_NE(f.out.find("{\"address\": 1, \"steps\": [{\"at\": 20, \"from\": 65.0, \"to\": 80.0"),
            std::string::npos)
      << f.out;
  EXPECT_NE(f.out.find("{\"at\": 140, \"from\": 80.0, \"to\": 70.0"), std::string::npos) << f.out;
  EXPECT_EQ(f.out.find("null"), std::string::npos) << f.out;  // both rise and settle
  EXPECT_LT(std::abs(Field(f.out, "steady_error")), 0.3) << f.out;

  const Finished unknown = testing::WaitRecordProgram(
      testing::StartProcess({VIDAVA_TUNE_PROGRAM, "analyse", path, "--address", "2"}, folder_,
                            "stdout.txt", "stderr.txt"),
      folder_, 10000);
  EXPECT_EQ(unknown.exitCode, 1);
  EXPECT_NE(unknown.err.find("does not record station 2"), std::string::npos) << unknown.err;
}

}  // namespace
}  // namespace vidava::tuning
