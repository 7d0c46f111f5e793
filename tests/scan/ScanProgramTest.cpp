// vidava-scan against simulated controllers on a pseudo-terminal: stations at their own line
// settings, one that answers unreadably, the whole address range, and a scan stopped half-way.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "serial/SerialDevice.h"
#include "sim/LineServer.h"
#include "sim/Options.h"
#include "tests/record/RecordProgram.h"

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;

// Four simulated stations share one pseudo-terminal; 33 is given a wrong checksum, so it answers
// but cannot be read.
class ScanProgram : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* s : {"1:type=1:baud=9600:framing=7E1", "5:fw=0x119:baud=9600:framing=7E1",
                          "17:type=14:pv=-5.5:baud=19200:framing=8O1", "33:badlrc"}) {
      bus_.Add(sim::ParseStation(s).config);
    }
    bus_.SetFault(33, sim::Fault::WrongLrc);
    // The line server exposes the bus on a pseudo-terminal whose path is passed to the program
    // under test.
    server_ = std::make_unique<sim::LineServer>(bus_, sim::LineOptions{9600, false});
    server_->Start();
    ASSERT_TRUE(dir_.isValid());
  }

  pid_t Start(std::vector<std::string> args) {
    // Prepends the program and its port, so tests pass only the options they exercise; output is
    // captured in the temporary folder.
    args.insert(args.begin(), {VIDAVA_SCAN_PROGRAM, "--port", server_->DevicePath()});
    return StartProcess(args, Folder(), "stdout.txt", "stderr.txt");
  }
  std::string Folder() const { return dir_.path().toStdString(); }

  sim::Bus bus_;
  std::unique_ptr<sim::LineServer> server_;
  QTemporaryDir dir_;
};

// Stations 1 and 5 set no pv in their specs and are expected to read 25.0.
constexpr const char* Station1 =
    "{\"address\": 1, \"baud\": 9600, \"parity\": \"even\", \"data_bits\": 7, \"stop_bits\": 1, "
    "\"firmware\": \"1.20\", \"input_type\": \"K-Type2\", \"pv\": 25.0}";
constexpr const char* Station5 =
    "{\"address\": 5, \"baud\": 9600, \"parity\": \"even\", \"data_bits\": 7, \"stop_bits\": 1, "
    "\"firmware\": \"1.19\", \"input_type\": \"K-Type1\", \"pv\": 25.0}";
constexpr const char* Station17 =
    "{\"address\": 17, \"baud\": 19200, \"parity\": \"odd\", \"data_bits\": 8, \"stop_bits\": 1, "
    "\"firmware\": \"1.20\", \"input_type\": \"Pt100-2\", \"pv\": -5.5}";

TEST_F(ScanProgram, FindsEachStationAtItsOwnSettings) {
  const Finished run = WaitRecordProgram(
      Start({"--addresses", "1,5,17,33", "--all-settings", "--json"}), Folder(), 30000);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  // rfind(prefix, 0) == 0 checks that the output starts with the prefix; the seconds that follow
  // vary from run to run.
  EXPECT_EQ(run.out.rfind(std::string("{\"found\": [") + Station1 + ", " + Station5 + ", " +
                              Station17 + "], \"unreadable\": [33], \"seconds\": ",
                          0),
            0u)
      << run.out;
}

// The documented time: 247 addresses at 9600 baud in about 27 s (110 ms for each silent one).
TEST_F(ScanProgram, AsksAllAddressesAt9600InTheDocumentedTime) {
  // With no options, the whole range is asked at 9600 7E1 only.
  const Finished run = WaitRecordProgram(Start({}), Folder(), 45000);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_NE(run.out.find("address 1: 9600 7E1, firmware 1.20, K-Type2, PV 25.0\n"
                         "address 5: 9600 7E1, firmware 1.19, K-Type1, PV 25.0\n"
                         "address 33: answers, unreadable\n"
                         "2 controllers found, 1 unreadable, in "),
            std::string::npos)
      << run.out;
  // Reads the duration after the last ", in " of the summary line.
  const double seconds = std::stod(run.out.substr(run.out.rfind(", in ") + 5));
  EXPECT_LT(seconds, 30.0);
  // Station 17 listens only at 19200, so a scan at 9600 alone never reaches it with a request it
  // counts.
  EXPECT_EQ(bus_.Requests(17), 0);
}

TEST_F(ScanProgram, StopEndsTheScanAtOnceAndFreesThePort) {
  // Once address 6 has been asked, station 5 is found; station 6 never answers.
  bus_.Add(sim::ParseStation("6").config);
  bus_.SetFault(6, sim::Fault::Silent);
  const pid_t pid = Start({"--json"});
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (bus_.Requests(6) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(10ms);
  }
  // The first request to address 6 means addresses 1 and 5 are already found; the SIGINT then
  // arrives while 6 is being waited on.
  ASSERT_EQ(bus_.Requests(6), 1);
  const auto stopped = std::chrono::steady_clock::now();
  kill(pid, SIGINT);
  const Finished run = WaitRecordProgram(pid, Folder(), 5000);
  // The program must quit within 500 ms of the signal instead of waiting out its time-out and the
  // remaining addresses.
  EXPECT_LT(std::chrono::steady_clock::now() - stopped, 500ms);
  EXPECT_EQ(run.exitCode, 0) << run.err;
  EXPECT_EQ(run.out.rfind(std::string("{\"found\": [") + Station1 + ", " + Station5 + "]", 0), 0u)
      << run.out;
  EXPECT_EQ(ProbeSerialDevice(server_->DevicePath()), 0);
}

TEST_F(ScanProgram, SaysWhyItCannotScan) {
  // Address 0 is out of range, so the program exits with 2 before opening any port; a port that
  // cannot be opened exits with 1.
  const Finished bad = WaitRecordProgram(Start({"--addresses", "0-3"}), Folder());
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_NE(bad.err.find("--addresses must be station addresses from 1 to 247"), std::string::npos)
      << bad.err;
  const Finished missing =
      WaitRecordProgram(StartProcess({VIDAVA_SCAN_PROGRAM, "--port", "/dev/vidava-no-such-port"},
                                     Folder(), "stdout.txt", "stderr.txt"),
                        Folder());
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.rfind("vidava-scan: cannot open the port: ", 0), 0u) << missing.err;
}

}  // namespace
}  // namespace vidava::testing
