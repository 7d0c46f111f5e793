// vidava-record against simulated controllers on a pseudo-terminal: a recording finished by
// a signal, one killed outright, and the reasons it gives when it cannot start.
#include <gtest/gtest.h>
#include <signal.h>

#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

#include "record/RecordRotation.h"
#include "recording/RecordReader.h"
#include "sim/LineServer.h"
#include "sim/Options.h"
#include "tests/record/RecordProgram.h"

namespace vidava::testing {

using namespace vidava::recorder;
namespace {

// The fixture serves three simulated stations on a pseudo-terminal. StartRecording polls all three
// every second into plant.txt in the test folder, and ReadAll loads every data line of a record
// back for checking.
class RecordCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    sim::Populate(bus_, {sim::ParseStation("1"), sim::ParseStation("2"), sim::ParseStation("3")});
    server_ = std::make_unique<sim::LineServer>(bus_, sim::LineOptions{9600, true});
    server_->Start();
    // This ASSERT comes after the server has started, so a bad folder still leaves the server to
    // be cleaned up by the fixture.
    ASSERT_TRUE(dir_.isValid());
  }

  pid_t StartRecording() {
    return StartRecordProgram(Folder(), {"--port", server_->DevicePath(), "--addresses", "1,2,3",
                                         "--interval", "1", "--out", "plant.txt"});
  }
  std::string Folder() const { return dir_.path().toStdString(); }
  std::string Record() const { return Folder() + "/plant.txt"; }

  // values owns one buffer per trace slot, and block reports how many points were read and whether
  // any line was broken.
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

// Station 3 falls silent after three lines: it is dropped, and the recording goes on without
// it for two more lines at least. Station 2's replies carry line noise before the ':'
// throughout: they are read all the same.
TEST_F(RecordCommand, SigintAfterTheDropFinishesAnIntactFile) {
  // Station 2 sends garbage before every reply for the whole run; the test requires that stderr
  // never mentions station 2.
  bus_.SetFault(2, sim::Fault::Garbage);
  const pid_t pid = StartRecording();
  // Three good lines come first, so station 3 has a value in the first line; that is checked
  // below.
  ASSERT_TRUE(WaitForDataLines(Record(), 3));
  bus_.SetFault(3, sim::Fault::Silent);
  ASSERT_TRUE(WaitForText(Folder() + "/stderr.txt", "station 3 stopped answering"));
  // The line of the cycle that dropped it may still be on its way when the message comes.
  const int64_t linesAtDrop = DataLines(Record());
  ASSERT_TRUE(WaitForDataLines(Record(), linesAtDrop + 2));
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const Finished finished = WaitRecordProgram(pid, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  EXPECT_NE(finished.err.find("station 3 stopped answering (no reply came 4 times in a row)"),
            std::string::npos)
      << finished.err;
  EXPECT_EQ(finished.err.find("station 2"), std::string::npos) << finished.err;

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  // Brace-initialising a std::array zero-fills the rest, so every slot after the third must hold
  // 0.
  EXPECT_EQ(reader.Header().FileTraceAddress, (std::array<int, TraceSlots>{1, 2, 3}));
  EXPECT_EQ(reader.Header().FileSampleTime, 1);
  const int64_t lines = reader.RecordCount();
  // At least 5 lines: the three before the fault and at least two after the drop.
  EXPECT_GE(lines, std::max<int64_t>(linesAtDrop + 2, 5));
  const Read read = ReadAll(reader);
  EXPECT_FALSE(read.block.broken);
  EXPECT_EQ(read.block.points, lines);
  for (int i = 0; i < read.block.points; ++i) {
    EXPECT_NE(read.values[1][i], NoData) << "line " << i;
    EXPECT_NE(read.values[2][i], NoData) << "line " << i;
  }
  // Station 3 has a value in the first line and a gap in the last one.
  EXPECT_NE(read.values[3][0], NoData);
  EXPECT_EQ(read.values[3][read.block.points - 1], NoData);
  const std::string text = ReadWholeFile(Record());
  // Header plus lines × one fixed record length plus the End line: every line, even one with
  // station 3 missing, has the same length, and no partial line is left.
  EXPECT_EQ(static_cast<int64_t>(text.size()),
            HeaderBytes + lines * reader.RecordLength() + EndLineBytes);
  EXPECT_TRUE(text.ends_with("\r\nEnd\r\n"));
}

// A five-second glitch: station 3 is dropped, asked again every two seconds in its place, and
// back in the lines soon after it answers; every line keeps the header's length.
TEST_F(RecordCommand, ADroppedStationRejoinsWhenItAnswersAgain) {
  // --rejoin 2 has the dropped station asked again every two seconds.
  const pid_t pid =
      StartRecordProgram(Folder(), {"--port", server_->DevicePath(), "--addresses", "1,2,3",
                                    "--interval", "1", "--out", "plant.txt", "--rejoin", "2"});
  ASSERT_TRUE(WaitForDataLines(Record(), 3));
  bus_.SetFault(3, sim::Fault::Silent);
  // Five silent seconds at a 1 s interval are long enough for the drop.
  std::this_thread::sleep_for(std::chrono::seconds(5));  // the glitch itself
  bus_.ClearFaults(3);
  ASSERT_TRUE(WaitForText(Folder() + "/stderr.txt", "station 3 answers again"));
  // Three more lines after the answer message, so the last three lines come after the rejoin.
  ASSERT_TRUE(WaitForDataLines(Record(), DataLines(Record()) + 3));
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const Finished finished = WaitRecordProgram(pid, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  const size_t dropped = finished.err.find("station 3 stopped answering");
  EXPECT_NE(dropped, std::string::npos) << finished.err;
  // The search starts at the drop message, so the rejoin must be reported after it.
  EXPECT_NE(finished.err.find("station 3 answers again", dropped), std::string::npos)
      << finished.err;

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  const Read read = ReadAll(reader);
  EXPECT_FALSE(read.block.broken);
  ASSERT_EQ(read.block.points, reader.RecordCount());
  ASSERT_GE(read.block.points, 7);  // three before the glitch, a gap, three after
  EXPECT_EQ(ReadWholeFile(Record()).size(),
            HeaderBytes + reader.RecordCount() * reader.RecordLength() + EndLineBytes);
  const auto& station3 = read.values[3];
  const auto end = station3.begin() + read.block.points;
  // At least one gap must exist for station 3, or the glitch never showed in the file.
  EXPECT_NE(std::find(station3.begin(), end, NoData), end) << "no gap";
  // Back within a few cycles of answering, and in every line after that.
  EXPECT_EQ(std::find(end - 3, end, NoData), end);
  // Stations 1 and 2 must have a value on every line throughout.
  for (int n : {1, 2})
    EXPECT_EQ(std::find(read.values[n].begin(), read.values[n].begin() + read.block.points, NoData),
              read.values[n].begin() + read.block.points);
}

// Three stations that each take 0.4 s to answer cannot keep to 1 s: said once, with the time.
TEST_F(RecordCommand, CyclesLongerThanTheIntervalAreSaidOnce) {
  // Each station takes 400 ms, so a cycle takes 3 × 0.4 = 1.2 s, which is why the note must start
  // with "took 1.".
  for (int station : {1, 2, 3}) bus_.SetFault(station, sim::Fault::Slow, 400);
  const pid_t pid = StartRecording();
  ASSERT_TRUE(WaitForDataLines(Record(), 3));
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const Finished finished = WaitRecordProgram(pid, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  const size_t note = finished.err.find("vidava-record: a cycle took 1.");
  ASSERT_NE(note, std::string::npos) << finished.err;
  EXPECT_NE(finished.err.find("longer than the 1 s interval"), std::string::npos) << finished.err;
  // The search resumes 20 bytes past the note's start, which is beyond the "a cycle took" of the
  // first note (it begins 15 bytes in), so any further match is a second note.
  EXPECT_EQ(finished.err.find("a cycle took", note + 20), std::string::npos) << finished.err;
}

struct RestartCase {
  const char* name;
  bool force;
};

class RecordRestart : public RecordCommand, public ::testing::WithParamInterface<RestartCase> {
 protected:
  // The record files under the folder, by path.
  std::vector<std::string> RecordFiles() const {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Folder())) {
      const std::string name = entry.path().filename().string();
      if (entry.is_regular_file() && name.starts_with("bus1-")) files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    return files;
  }
};

// Restarted within its day (a crash, a reboot, the service restarted), with or without
// --force: the first file stays whole and the second run records into the next free name.
TEST_P(RecordRestart, KeepsTheFirstFileWholeAndRecordsIntoTheNextName) {
  // The --out pattern puts each day's file in year/month subfolders; RecordFileName with the
  // current time gives the path the test expects.
  std::vector<std::string> args = {
      "--port", server_->DevicePath(), "--addresses", "1,2,3", "--interval", "1",
      "--out",  "%Y/%m/bus1-%d.txt",   "--rotate",    "daily"};
  if (GetParam().force) args.push_back("--force");
  const std::string firstFile =
      Folder() + "/" + RecordFileName("%Y/%m/bus1-%d.txt", QDateTime::currentDateTime());
  const pid_t first = StartRecordProgram(Folder(), args);
  ASSERT_TRUE(WaitForDataLines(firstFile, 2));
  ASSERT_EQ(kill(first, SIGTERM), 0);
  ASSERT_EQ(WaitRecordProgram(first, Folder()).exitCode, 0);
  const std::string firstText = ReadWholeFile(firstFile);
  ASSERT_TRUE(firstText.ends_with("\r\nEnd\r\n"));

  const pid_t second = StartRecordProgram(Folder(), args);
  // Strips ".txt" (4 bytes) and appends "-2.txt": bus1-07.txt becomes bus1-07-2.txt.
  const std::string secondFile = firstFile.substr(0, firstFile.size() - 4) + "-2.txt";
  ASSERT_TRUE(WaitForDataLines(secondFile, 2));
  ASSERT_EQ(kill(second, SIGTERM), 0);
  const Finished finished = WaitRecordProgram(second, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  // The first file is byte-for-byte unchanged, even in the --force case.
  EXPECT_EQ(ReadWholeFile(firstFile), firstText);
  std::vector<std::string> both = {firstFile, secondFile};
  std::sort(both.begin(), both.end());
  // Exactly these two files exist, so the second run made no other file.
  EXPECT_EQ(RecordFiles(), both);
  const std::string relative = firstFile.substr(Folder().size() + 1);
  // stderr holds only this line, with the path relative to the folder.
  EXPECT_EQ(finished.err, "vidava-record: " + relative +
                              " exists and is kept; this period is "
                              "recorded in " +
                              relative.substr(0, relative.size() - 4) + "-2.txt\n");
  RecordReader reader;
  ASSERT_TRUE(reader.Open(secondFile));
  EXPECT_GE(reader.RecordCount(), 2);
  EXPECT_TRUE(ReadWholeFile(secondFile).ends_with("\r\nEnd\r\n"));
}

// The parameter's name becomes the test-name suffix, such as WithForce.
INSTANTIATE_TEST_SUITE_P(Runs, RecordRestart,
                         ::testing::Values(RestartCase{"WithoutForce", false},
                                           RestartCase{"WithForce", true}),
                         [](const auto& info) { return std::string(info.param.name); });

struct OutageCase {
  const char* name;
  bool portGone;  // the simulator ends (its pseudo-terminal disappears) and starts again
};

class RecordOutage : public RecordCommand, public ::testing::WithParamInterface<OutageCase> {};

// The whole bus away for 10 s under the default --rejoin: one file, a line of gaps each cycle
// while it is away, every station's values again once it is back, said once each way.
TEST_P(RecordOutage, GapLinesThenValuesAgainInOneFile) {
  // The port by a name of the test's own, so a simulator started again is found under it.
  const std::string port = Folder() + "/bus";
  // The recorder is given a symlink instead of the device itself, so the symlink can point to the
  // new device when the simulator starts again.
  std::filesystem::create_symlink(server_->DevicePath(), port);
  const pid_t pid = StartRecordProgram(
      Folder(), {"--port", port, "--addresses", "1,2,3", "--interval", "1", "--out", "plant.txt"});
  ASSERT_TRUE(WaitForDataLines(Record(), 3));
  // Either the whole pseudo-terminal goes away, or every station stops answering on a live port.
  if (GetParam().portGone) {
    server_->Stop();
  } else {
    for (int station : {1, 2, 3}) bus_.SetFault(station, sim::Fault::Silent);
  }
  std::this_thread::sleep_for(std::chrono::seconds(10));
  if (GetParam().portGone) {
    server_->Start();
    // The old link is removed first, because create_symlink fails if the name already exists.
    std::filesystem::remove(port);
    std::filesystem::create_symlink(server_->DevicePath(), port);
  } else {
    for (int station : {1, 2, 3}) bus_.ClearFaults(station);
  }
  // Waits for the bus-back message, which comes only after the recorder has reopened the port or
  // heard the stations again.
  ASSERT_TRUE(WaitForText(Folder() + "/stderr.txt", "the bus is back (", 20000));
  // Three more lines after the return, so the last line was written with the bus back.
  ASSERT_TRUE(WaitForDataLines(Record(), DataLines(Record()) + 3));
  ASSERT_EQ(kill(pid, SIGINT), 0);
  const Finished finished = WaitRecordProgram(pid, Folder());
  EXPECT_EQ(finished.exitCode, 0) << finished.err;
  const size_t away = finished.err.find(
      "vidava-record: no station answers; the recording goes on with gap lines, opens the port "
      "again and asks the stations each cycle until the bus is back\n");
  EXPECT_NE(away, std::string::npos) << finished.err;
  EXPECT_NE(finished.err.find("vidava-record: the bus is back (station ", away), std::string::npos)
      << finished.err;
  // For each message, a second search from one past the first match must find nothing, so each
  // message appears exactly once.
  for (const char* once : {"no station answers;", "the bus is back ("}) {
    const size_t at = finished.err.find(once);
    EXPECT_EQ(finished.err.find(once, at + 1), std::string::npos) << finished.err;
  }

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  const Read read = ReadAll(reader);
  EXPECT_FALSE(read.block.broken);
  ASSERT_EQ(read.block.points, reader.RecordCount());
  int gapLines = 0;
  for (int i = 0; i < read.block.points; ++i) {
    // A gap line has no value for any of the three stations; at least two of them stand for the
    // ten seconds away.
    const bool gap =
        read.values[1][i] == NoData && read.values[2][i] == NoData && read.values[3][i] == NoData;
    gapLines += gap ? 1 : 0;
  }
  EXPECT_GE(gapLines, 2);
  // Every station has a value in the first line and in the last, so all three came back.
  for (int n : {1, 2, 3}) {
    EXPECT_NE(read.values[n][0], NoData);
    EXPECT_NE(read.values[n][read.block.points - 1], NoData)
        << "station " << n << "\n"
        << ReadWholeFile(Record()) << finished.err;
  }
  EXPECT_TRUE(ReadWholeFile(Record()).ends_with("\r\nEnd\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Outages, RecordOutage,
                         ::testing::Values(OutageCase{"StationsSilent", false},
                                           OutageCase{"SimulatorGone", true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(RecordCommand, SigkillLeavesEveryCompletedLineReadable) {
  const pid_t pid = StartRecording();
  ASSERT_TRUE(WaitForDataLines(Record(), 2));
  ASSERT_EQ(kill(pid, SIGKILL), 0);
  // The exit status is ignored: a killed process gives no meaningful one.
  WaitRecordProgram(pid, Folder());

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  EXPECT_GE(reader.RecordCount(), 2);
  const Read read = ReadAll(reader);
  EXPECT_FALSE(read.block.broken);
  EXPECT_EQ(read.block.points, reader.RecordCount());
  // With no End line written, the reader must still read every completed line, and no block may be
  // broken.
  EXPECT_FALSE(ReadWholeFile(Record()).ends_with("End\r\n"));
}

TEST_F(RecordCommand, RefusesWithAOneLineReason) {
  const std::vector<std::string> recording = {"--addresses", "1",     "--interval",
                                              "1",           "--out", "plant.txt"};
  // The extra options come before the shared ones.
  auto with = [&](std::vector<std::string> more) {
    more.insert(more.end(), recording.begin(), recording.end());
    return more;
  };
  Finished missing = RunRecordProgram(Folder(), with({"--port", "/dev/vidava-no-such-port"}));
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.rfind("vidava-record: cannot open the port: /dev/vidava-no-such-port", 0),
            0u)
      << missing.err;
  // The reason is exactly one line, and no record file was made for a port that could not be
  // opened.
  EXPECT_EQ(std::count(missing.err.begin(), missing.err.end(), '\n'), 1);
  EXPECT_FALSE(QFile::exists(QString::fromStdString(Record())));

  const Finished bad = RunRecordProgram(Folder(), with({"--interval", "0"}));
  // A bad argument exits with 2, a failure at run time with 1.
  EXPECT_EQ(bad.exitCode, 2);
  EXPECT_EQ(bad.err, "vidava-record: --interval must be seconds from 1 to 120, not '0'\n");

  // An existing recording is not replaced by mistake: a command line to correct.
  std::ofstream(Record()) << "yesterday";
  const Finished exists = RunRecordProgram(Folder(), with({"--port", server_->DevicePath()}));
  EXPECT_EQ(exists.exitCode, 2);
  EXPECT_EQ(exists.err.rfind("vidava-record: plant.txt exists", 0), 0u) << exists.err;
  // The refusal leaves the existing file untouched.
  EXPECT_EQ(ReadWholeFile(Record()), "yesterday");

  // Without line options the settings file of the working directory decides: COM3 here.
  std::ofstream(Folder() + "/SETVQR.$$$") << "122\r\n";
  // The environment maps COM3 to a device that does not exist, so the run must fail at opening it.
  // --force lets it past the existing plant.txt, and unsetenv runs right away so later runs do not
  // see the variable.
  setenv("VIDAVA_COM3", "/dev/vidava-no-such-com3", 1);
  const Finished fromFile = RunRecordProgram(Folder(), with({"--force"}));
  unsetenv("VIDAVA_COM3");
  EXPECT_EQ(fromFile.exitCode, 1);
  EXPECT_EQ(fromFile.err.rfind("vidava-record: cannot open COM3: ", 0), 0u) << fromFile.err;

  const Finished help = RunRecordProgram(Folder(), {"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // --help prints to stdout and exits with 0.
  EXPECT_EQ(help.out.rfind("Usage: vidava-record", 0), 0u);
}

struct MessageCase {
  const char* name;
  std::vector<std::string> args;  // "PORT" stands for the simulator's device
  std::string lastLine;           // of stderr
  int exitCode;
};

class RecordMessages : public RecordCommand, public ::testing::WithParamInterface<MessageCase> {
 protected:
  // Prepares the files the table uses: a folder, an empty file, non-record text, a header with no
  // data line, and a header with one data line and End.
  void SetUp() override {
    RecordCommand::SetUp();
    std::filesystem::create_directory(Folder() + "/adir");
    std::ofstream(Folder() + "/empty.txt").close();
    std::ofstream(Folder() + "/notes.txt") << "shopping list\r\n";
    std::ofstream(Folder() + "/nodata.txt") << "01  00  00  00  00  00  00  00  01\r\nEnd\r\n";
    std::ofstream(Folder() + "/plant.txt") << "01  00  00  00  00  00  00  00  01\r\n"
                                              "0 1      1         12:00:00 AM\r\nEnd\r\n";
    // As under a service manager or for root: Qt must not warn about it.
    if (const char* runtime = getenv("XDG_RUNTIME_DIR")) runtime_ = runtime;
    // The variable is saved only if it was set, and TearDown puts it back only in that case.
    unsetenv("XDG_RUNTIME_DIR");
  }
  void TearDown() override {
    if (runtime_) setenv("XDG_RUNTIME_DIR", runtime_->c_str(), 1);
  }
  std::optional<std::string> runtime_;
};

// Each says what is wrong and what to do, on one line, with the exit status --help names.
TEST_P(RecordMessages, SayWhatIsWrongAndWhatToDo) {
  std::vector<std::string> args = GetParam().args;
  std::replace(args.begin(), args.end(), std::string("PORT"), server_->DevicePath());
  const Finished finished = RunRecordProgram(Folder(), args);
  EXPECT_EQ(finished.exitCode, GetParam().exitCode);
  std::string err = finished.err;
  // Dropping a trailing newline and then taking the text after the last one gives the last line.
  // If there is no newline, rfind returns npos, npos + 1 is 0, and the whole string is compared;
  // so an empty stderr matches "".
  if (err.ends_with('\n')) err.pop_back();
  EXPECT_EQ(err.substr(err.rfind('\n') + 1), GetParam().lastLine) << finished.err;
  // No Qt QStandardPaths warning may appear, even with XDG_RUNTIME_DIR unset.
  EXPECT_EQ(finished.err.find("QStandardPaths"), std::string::npos);
}

std::vector<std::string> Recording(std::vector<std::string> more) {
  // The shared options come first, so BadArgument passes --interval 1 and then --interval 0, and
  // still expects the message about '0'.
  more.insert(more.begin(), {"--addresses", "1", "--interval", "1"});
  return more;
}

// Across the table, refusals of the command line and of an existing --out exit with 2, other
// failures exit with 1, and a PNG export with no display session exits with 0 and prints nothing.
// NoStationAnswers asks for address 9, which is not on the bus, with --rejoin 0.
INSTANTIATE_TEST_SUITE_P(
    Table, RecordMessages,
    ::testing::Values(
        MessageCase{"OutIsAFolder", Recording({"--port", "PORT", "--out", "adir"}),
                    "vidava-record: adir is a folder: --out takes a file name, such as "
                    "adir/plant.txt",
                    1},
        MessageCase{"OutIsAFolderEvenWithForce",
                    Recording({"--port", "PORT", "--out", "adir", "--force"}),
                    "vidava-record: adir is a folder: --out takes a file name, such as "
                    "adir/plant.txt",
                    1},
        MessageCase{"OutExists", Recording({"--port", "PORT", "--out", "plant.txt"}),
                    "vidava-record: plant.txt exists: add --force to replace it, or choose "
                    "another --out",
                    2},
        MessageCase{"OutCannotBeMade",
                    Recording({"--port", "PORT", "--out", "notes.txt/plant.txt"}),
                    "vidava-record: Cannot create file notes.txt/plant.txt: Not a directory", 1},
        MessageCase{"PortMissing",
                    Recording({"--port", "/dev/vidava-no-such-port", "--out", "new.txt"}),
                    "vidava-record: cannot open the port: /dev/vidava-no-such-port does not "
                    "exist (check the adapter, or --port)",
                    1},
        MessageCase{"PortIsNoSerialDevice",
                    Recording({"--port", "/etc/passwd", "--out", "new.txt"}),
                    "vidava-record: cannot open the port: /etc/passwd: Inappropriate ioctl for "
                    "device (--port must name a serial device)",
                    1},
        MessageCase{
            "NoStationAnswers",
            Recording({"--port", "PORT", "--addresses", "9", "--out", "new.txt", "--rejoin", "0"}),
            "vidava-record: no station answers any more; the record file is finished "
            "(check the line and the stations; a service restarts vidava-record by "
            "itself, by hand start it again, and --rejoin keeps a recording going "
            "through an outage)",
            1},
        MessageCase{"BadArgument", Recording({"--interval", "0", "--out", "new.txt"}),
                    "vidava-record: --interval must be seconds from 1 to 120, not '0'", 2},
        MessageCase{"CsvOfAFolder",
                    {"--csv", "adir"},
                    "vidava-record: adir is a folder, not a record file",
                    1},
        MessageCase{"CsvOfAnEmptyFile",
                    {"--csv", "empty.txt"},
                    "vidava-record: empty.txt is empty, not a record file",
                    1},
        MessageCase{"CsvOfAnotherFile",
                    {"--csv", "notes.txt"},
                    "vidava-record: notes.txt is not a record file: its first line is no "
                    "record header",
                    1},
        MessageCase{"CsvWithoutData",
                    {"--csv", "nodata.txt"},
                    "vidava-record: nodata.txt holds no complete data line: the recording has "
                    "no cycle to export",
                    1},
        MessageCase{"CsvOfAMissingFile",
                    {"--csv", "nosuch.txt"},
                    "vidava-record: cannot open nosuch.txt: No such file or directory",
                    1},
        MessageCase{"PngToAMissingFolder",
                    {"--png", "plant.txt", "nosuch/plant.png"},
                    "vidava-record: cannot write nosuch/plant.png: No such file or directory",
                    1},
        MessageCase{"PngWithoutASession", {"--png", "plant.txt", "plant.png"}, "", 0}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::testing
