// Recording simulated controllers to a record file and playing it back in the viewer, on the
// real serial link; and what a recording killed half-way, or cut off by a vanished adapter,
// leaves behind.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QPushButton>
#include <fstream>
#include <sstream>

#include "tests/e2e/RecorderSimFixture.h"

namespace vidava::e2e {
namespace {

using namespace std::chrono_literals;

class RecordFileOnSimulator : public RecorderOnSimFixture {
 protected:
  static int DataLines(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string line;
    int lines = -1;  // the header
    while (std::getline(in, line))
      if (line.ends_with('\r') && line != "End\r") ++lines;
    return lines;
  }
  // DrawBt pressed and the file chosen.
  void View(const std::string& path) {
    dialogs_.fileAnswers.push_back(QString::fromStdString(path));
    window_->DrawBt->click();
  }
  // Texts of the message and error boxes shown.
  std::string Boxes() const {
    std::string texts;
    for (const auto& box : dialogs_.shown)
      if (box.kind == "Message" || box.kind == "Error") texts += box.text.toStdString() + ";";
    return texts;
  }
  std::vector<int32_t> Trace(int slot, int points) const {
    std::vector<int32_t> values;
    for (int i = 0; i < points; ++i) values.push_back(window_->DrawnValue(slot, i));
    return values;
  }
};

TEST_F(RecordFileOnSimulator, ARecordingPlaysBackAsItWasDrawn) {
  const std::string path = Path("three.txt");
  Record(path, 3);
  // 20 cycles at 1 s; the controllers' temperatures move half a minute between cycles.
  int seen = 0;
  ASSERT_TRUE(SpinUntil(
      [&] {
        if (window_->PointsDrawn() > seen) {
          seen = window_->PointsDrawn();
          Bus().Step(30);
        }
        return seen >= 20;
      },
      25s));
  window_->StartBtClick();  // STOP
  const int cycles = window_->PointsDrawn();
  const std::vector<int32_t> live[] = {Trace(1, cycles), Trace(2, cycles), Trace(3, cycles)};
  EXPECT_NE(live[0].front(), live[0].back());
  ASSERT_EQ(DataLines(path), cycles);

  View(path);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(window_->StartBt->text(), "END VIEW");
  EXPECT_EQ(window_->PointsDrawn(), cycles);
  for (int slot = 1; slot <= 3; ++slot) {
    SCOPED_TRACE(slot);
    EXPECT_EQ(Trace(slot, cycles), live[slot - 1]);
    EXPECT_EQ(window_->ComAddr[slot]->value(), slot);
  }
  EXPECT_EQ(window_->ComAddr[4]->value(), 0);
}

TEST_F(RecordFileOnSimulator, ARecordingKilledHalfWayOpensWithEveryCompleteLine) {
  // The window of this test has the port; the killed program needs it.
  window_->close();
  const std::string path = Path("killed.txt");
  const pid_t child = fork();
  ASSERT_NE(child, -1);
  if (child == 0) {
    execl(VIDAVA_RECORDING_CHILD, VIDAVA_RECORDING_CHILD, path.c_str(), nullptr);
    _exit(127);
  }
  const bool recorded = SpinUntil([&] { return DataLines(path) >= 4; }, 15s);
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  ASSERT_TRUE(recorded);
  EXPECT_TRUE(WIFSIGNALED(status));
  const int lines = DataLines(path);
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_FALSE(text.str().ends_with("End\r\n"));

  View(path);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(window_->StartBt->text(), "END VIEW");
  EXPECT_EQ(window_->PointsDrawn(), lines);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(window_->ComAddr[slot]->value(), slot);
}

// The adapter goes away while a recording is armed: every slot is dropped after its time-outs,
// the recording ends with every cycle in the file, the program stays idle, and once the bus is
// back, closing and reopening the Recorder records again.
TEST_F(RecordFileOnSimulator, HangUpEndsTheRecordingWithEveryLineInTheFile) {
  const std::string path = Path("hangup.txt");
  Record(path, 3);
  ASSERT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= 3; }, 6s));
  const int alive = window_->PointsDrawn();
  const std::vector<int32_t> live[] = {Trace(1, alive), Trace(2, alive), Trace(3, alive)};

  StopSimulator();
  EXPECT_LT(CpuShareWhileIdle(1500ms), 0.1);
  ASSERT_TRUE(SpinUntil([&] { return !window_->RecRunning(); }, 20s));
  EXPECT_NE(Boxes().find("One of VQR device loss connection !"), std::string::npos) << Boxes();
  EXPECT_EQ(window_->StartBt->text(), "START");
  EXPECT_LT(CpuShareWhileIdle(500ms), 0.1);
  const int cycles = window_->PointsDrawn();
  EXPECT_GE(cycles, alive);
  EXPECT_EQ(DataLines(path), cycles);
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  EXPECT_TRUE(text.str().ends_with("End\r\n"));

  // The file plays back the cycles recorded before the bus went away as they were drawn.
  dialogs_.shown.clear();
  View(path);
  EXPECT_EQ(Boxes(), "");
  EXPECT_EQ(window_->PointsDrawn(), cycles);
  for (int slot = 1; slot <= 3; ++slot) EXPECT_EQ(Trace(slot, alive), live[slot - 1]) << slot;
  window_->StartBtClick();  // END VIEW

  RestartSimulator();
  window_->close();
  window_->show();
  ASSERT_TRUE(window_->SerialLink1().Open()) << Device();
  const std::string again = Path("again.txt");
  Record(again, 3);
  EXPECT_TRUE(SpinUntil([&] { return DataLines(again) >= 2; }, 6s)) << Device();
  window_->StartBtClick();  // STOP
}

// The adapter is plugged in only after the Recorder opened without it: START opens the port,
// with its reply timer, and records.
TEST_F(RecordFileOnSimulator, StartRecordsOnAnAdapterPluggedInAfterTheWindowOpened) {
  window_->close();
  StopSimulator();
  window_->show();
  EXPECT_EQ(Boxes(), "COM port did not exist;");
  EXPECT_FALSE(window_->SerialLink1().Open());

  RestartSimulator();
  const std::string path = Path("late.txt");
  Record(path, 2);
  ASSERT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= 3; }, 6s));
  window_->StartBtClick();  // STOP
  EXPECT_EQ(DataLines(path), window_->PointsDrawn());
  EXPECT_GE(DataLines(path), 3);
  EXPECT_EQ(Boxes(), "COM port did not exist;");
}

}  // namespace
}  // namespace vidava::e2e
