// vidava-record against simulated controllers on a pseudo-terminal: a recording finished by
// a signal, one killed outright, and the reasons it gives when it cannot start.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <fstream>
#include <thread>

#include "recorder/RecordReader.h"
#include "sim/LineServer.h"
#include "sim/Options.h"
#include "tests/record/RecordProgram.h"

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;

class RecordCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Populate(bus_, {sim::ParseStation("1"), sim::ParseStation("2"), sim::ParseStation("3")});
    server_ = std::make_unique<sim::LineServer>(bus_, sim::LineOptions{9600, true});
    server_->Start();
    ASSERT_TRUE(dir_.isValid());
  }

  pid_t StartRecording() {
    return StartRecordProgram(Folder(), {"--port", server_->DevicePath(), "--addresses", "1,2,3",
                                         "--interval", "1", "--out", "plant.txt"});
  }
  std::string Folder() const { return dir_.path().toStdString(); }
  std::string Record() const { return Folder() + "/plant.txt"; }

  struct Read {
    RecordReader::Block block;
    PerTrace<std::vector<int32_t>> values;
  };
  // Every complete data line of the record, checked line by line.
  Read ReadAll(RecordReader& reader) const {
    Read read;
    TraceColumns columns;
    for (int n = 1; n <= TraceSlots; ++n) {
      read.values[n].assign(TraceBufferSize, 0);
      columns[n - 1] = read.values[n];
    }
    read.block = reader.ReadBlock(0, 1, columns);
    return read;
  }

  sim::Bus bus_;
  std::unique_ptr<sim::LineServer> server_;
  QTemporaryDir dir_;
};

// Station 3 falls silent half-way: it is dropped, and the recording goes on without it.
TEST_F(RecordCommand, SigintAfterTenSecondsFinishesAnIntactFile) {
  const pid_t pid = StartRecording();
  std::this_thread::sleep_for(5s);
  bus_.SetFault(3, sim::Fault::Silent);
  std::this_thread::sleep_for(5s);
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const Finished finished = WaitRecordProgram(pid, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  EXPECT_NE(finished.err.find("station 3 stopped answering"), std::string::npos) << finished.err;

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  EXPECT_EQ(reader.Header().FileTraceAddress, (std::array<int, TraceSlots>{1, 2, 3}));
  EXPECT_EQ(reader.Header().FileSampleTime, 1);
  const int64_t lines = reader.RecordCount();
  EXPECT_GE(lines, 6);
  const Read read = ReadAll(reader);
  EXPECT_FALSE(read.block.broken);
  EXPECT_EQ(read.block.points, lines);
  for (int i = 0; i < read.block.points; ++i) {
    EXPECT_NE(read.values[1][i], NoData) << "line " << i;
    EXPECT_NE(read.values[2][i], NoData) << "line " << i;
  }
  EXPECT_NE(read.values[3][0], NoData);
  EXPECT_EQ(read.values[3][read.block.points - 1], NoData);
  const std::string text = ReadWholeFile(Record());
  EXPECT_EQ(static_cast<int64_t>(text.size()),
            HeaderBytes + lines * reader.RecordLength() + EndLineBytes);
  EXPECT_TRUE(text.ends_with("\r\nEnd\r\n"));
}

// A five-second glitch: station 3 is dropped, asked again every two seconds in its place, and
// back in the lines soon after it answers; every line keeps the header's length.
TEST_F(RecordCommand, ADroppedStationRejoinsWhenItAnswersAgain) {
  const pid_t pid =
      StartRecordProgram(Folder(), {"--port", server_->DevicePath(), "--addresses", "1,2,3",
                                    "--interval", "1", "--out", "plant.txt", "--rejoin", "2"});
  std::this_thread::sleep_for(3s);
  bus_.SetFault(3, sim::Fault::Silent);
  std::this_thread::sleep_for(5s);
  bus_.ClearFaults(3);
  std::this_thread::sleep_for(6s);
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const Finished finished = WaitRecordProgram(pid, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  const size_t dropped = finished.err.find("station 3 stopped answering");
  EXPECT_NE(dropped, std::string::npos) << finished.err;
  EXPECT_NE(finished.err.find("station 3 answers again", dropped), std::string::npos)
      << finished.err;

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  const Read read = ReadAll(reader);
  EXPECT_FALSE(read.block.broken);
  ASSERT_EQ(read.block.points, reader.RecordCount());
  ASSERT_GE(read.block.points, 12);
  EXPECT_EQ(ReadWholeFile(Record()).size(),
            HeaderBytes + reader.RecordCount() * reader.RecordLength() + EndLineBytes);
  const auto& station3 = read.values[3];
  const auto end = station3.begin() + read.block.points;
  EXPECT_NE(std::find(station3.begin(), end, NoData), end) << "no gap";
  // Back within a few cycles of answering, and in every line after that.
  EXPECT_EQ(std::find(end - 3, end, NoData), end);
  for (int n : {1, 2})
    EXPECT_EQ(std::find(read.values[n].begin(), read.values[n].begin() + read.block.points, NoData),
              read.values[n].begin() + read.block.points);
}

TEST_F(RecordCommand, SigkillLeavesEveryCompletedLineReadable) {
  const pid_t pid = StartRecording();
  std::this_thread::sleep_for(3500ms);
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  WaitRecordProgram(pid, Folder());

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  EXPECT_GE(reader.RecordCount(), 2);
  const Read read = ReadAll(reader);
  EXPECT_FALSE(read.block.broken);
  EXPECT_EQ(read.block.points, reader.RecordCount());
  EXPECT_FALSE(ReadWholeFile(Record()).ends_with("End\r\n"));
}

TEST_F(RecordCommand, RefusesWithAOneLineReason) {
  const std::vector<std::string> recording = {"--addresses", "1",     "--interval",
                                              "1",           "--out", "plant.txt"};
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.end(), recording.begin(), recording.end());
    return more;
  };
  Finished missing = RunRecordProgram(Folder(), with({"--port", "/dev/vidava-no-such-port"}));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.rfind("vidava-record: cannot open /dev/vidava-no-such-port: ", 0), 0u)
      << missing.err;
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Record())));

  const Finished bad = RunRecordProgram(Folder(), with({"--interval", "0"}));
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.err, "vidava-record: --interval must be seconds from 1 to 120, not '0'\n");

  // An existing recording is not replaced by mistake.
  std::ofstream(Record()) << "yesterday";
  const Finished exists = RunRecordProgram(Folder(), with({"--port", server_->DevicePath()}));
  EXPECT_EQ(exists.exitCode, 1);
  EXPECT_EQ(exists.err, "vidava-record: plant.txt exists (--force replaces it)\n");
  EXPECT_EQ(ReadWholeFile(Record()), "yesterday");

  // Without line options the settings file of the working directory decides: COM3 here.
  std::ofstream(Folder() + "/SETVQR.$$$") << "122\r\n";
  setenv("VIDAVA_COM3", "/dev/vidava-no-such-com3", 1);
  const Finished fromFile = RunRecordProgram(Folder(), with({"--force"}));
  unsetenv("VIDAVA_COM3");
  EXPECT_EQ(fromFile.exitCode, 1);
  EXPECT_EQ(fromFile.err.rfind("vidava-record: cannot open COM3: ", 0), 0u) << fromFile.err;

  const Finished help = RunRecordProgram(Folder(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_EQ(help.out.rfind("Usage: vidava-record", 0), 0u);
}

}  // namespace
}  // namespace vidava::testing
