// A power failure under vidava-record, faked the way file-system test suites fake it: an ext4
// image on a loop device is shut down without flushing its journal, so whatever had not
// reached the disk is gone when it is mounted again. Needs root and a loop device; skipped
// with the reason where the machine has neither.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QImage>
#include <QTemporaryDir>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <thread>

#include "recording/RecordReader.h"
#include "sim/LineServer.h"
#include "sim/Options.h"
#include "tests/record/RecordProgram.h"

using namespace vidava::recorder;

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;

// The ext4 (and XFS) shutdown ioctl and its flag that drops the journal's unwritten part.
constexpr unsigned long ShutDownFileSystem = _IOR('X', 125, uint32_t);
constexpr uint32_t WithoutLogFlush = 2;

constexpr int CyclesBeforeTheCut = 6;

bool Shell(const std::string& command) {
  return std::system((command + " >/dev/null 2>&1").c_str()) == 0;
}

// Complete lines (header included) at the start of a record file's text.
std::string CompleteLines(const std::string& text) {
  const size_t end = text.rfind("\r\n");
  return end == std::string::npos ? "" : text.substr(0, end + 2);
}

int64_t DataLines(const std::string& text) {
  int64_t lines = 0;
  for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
    ++lines;
  return lines - 1;
}

class PowerCut : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    if (geteuid() != 0) GTEST_SKIP() << "needs root to mount a loop device";
    if (!std::filesystem::exists("/dev/loop-control")) GTEST_SKIP() << "no loop device";
    std::filesystem::create_directory(Mount());
    std::ofstream(Image()).close();
    std::filesystem::resize_file(Image(), 32 << 20);
    if (!Shell("mkfs.ext4 -q -F " + Image())) GTEST_SKIP() << "mkfs.ext4 is not available";
    if (!MountImage()) GTEST_SKIP() << "cannot mount an ext4 image on a loop device here";

    sim::Populate(bus_, {sim::ParseStation("1"), sim::ParseStation("2")});
    server_ = std::make_unique<sim::LineServer>(bus_, sim::LineOptions{9600, true});
    server_->Start();
  }
  void TearDown() override {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    if (mounted_) Shell("umount " + Mount());
  }

  std::string Folder() const { return dir_.path().toStdString(); }
  std::string Image() const { return Folder() + "/ext4.img"; }
  std::string Mount() const { return Folder() + "/mnt"; }
  std::string Record() const { return Mount() + "/plant.txt"; }
  bool MountImage() { return mounted_ = Shell("mount -o loop " + Image() + " " + Mount()); }

  // Cuts the power half-way between two cycles, so no line is being written at the moment.
  // Returns the record's text as the recorder had written it.
  std::string CutThePowerAfter(int cycles) {
    std::string text;
    const auto deadline = std::chrono::steady_clock::now() + 30s;
    while (DataLines(text) < cycles && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(10ms);
      text = ReadWholeFile(Record());
    }
    std::this_thread::sleep_for(400ms);
    kill(pid_, SIGSTOP);
    text = ReadWholeFile(Record());
    const int fd = open(Mount().c_str(), O_RDONLY | O_DIRECTORY);
    uint32_t flags = WithoutLogFlush;
    EXPECT_EQ(ioctl(fd, ShutDownFileSystem, &flags), 0) << "shutdown ioctl";
    close(fd);
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = 0;
    mounted_ = !Shell("umount " + Mount());
    return text;
  }

  QTemporaryDir dir_;
  sim::Bus bus_;
  std::unique_ptr<sim::LineServer> server_;
  pid_t pid_ = 0;
  bool mounted_ = false;
};

TEST_F(PowerCut, KeepsEveryCompletedLineAndTheExportsReadIt) {
  pid_ = StartRecordProgram(Folder(), {"--port", server_->DevicePath(), "--addresses", "1,2",
                                       "--interval", "1", "--out", Record()});
  const std::string written = CompleteLines(CutThePowerAfter(CyclesBeforeTheCut));
  ASSERT_GE(DataLines(written), CyclesBeforeTheCut);
  ASSERT_FALSE(mounted_) << "unmounting the shut-down file system";
  ASSERT_TRUE(MountImage());

  const std::string survived = ReadWholeFile(Record());
  EXPECT_EQ(CompleteLines(survived), written);
  RecordReader reader;
  ASSERT_TRUE(reader.Open(Record()));
  EXPECT_EQ(reader.RecordCount(), DataLines(written));
  PerTrace<std::vector<int32_t>> values;
  TraceColumns columns;
  for (int n = 1; n <= TraceSlots; ++n) {
    values[n].assign(TraceBufferSize, 0);
    columns[n - 1] = values[n];
  }
  const RecordReader::Block block = reader.ReadBlock(0, 1, columns);
  EXPECT_FALSE(block.broken);
  EXPECT_EQ(block.points, reader.RecordCount());

  const Finished csv = RunRecordProgram(Folder(), {"--csv", Record()});
  EXPECT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_EQ(DataLines(csv.out), DataLines(written));
  const std::string png = Folder() + "/plant.png";
  const Finished image = RunRecordProgram(Folder(), {"--png", Record(), png});
  EXPECT_EQ(image.exitCode, 0) << image.err;
  EXPECT_FALSE(QImage(QString::fromStdString(png)).isNull());
}

}  // namespace
}  // namespace vidava::testing
