// Saving a recording: arming with SaveBt, the overwrite questions, and the file START, each
// cycle and STOP leave behind.
#include <QCoreApplication>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "tests/recorder/RecordWindowFixture.h"

namespace vidava::testing {
namespace {

constexpr char Header13[] = "01  00  03  00  00  00  00  00  01\r\n";

class SaveToFileTest : public RecordWindowFixture {
 protected:
  SaveToFileTest() {
    SetAddresses({1, 0, 3});
    AddStation(1, 253, 300);
    AddStation(3, -5, 0);
  }
  // SaveBt pressed and the file chosen in the dialog.
  void Arm(const std::string& path) {
    dialogs.fileAnswers.push_back(QString::fromStdString(path));
    window->SaveBt->click();
  }
  void Record(int cycles) {
    Start();
    RunCycle();
    for (int i = 1; i < cycles; ++i) Tick();
    window->StartBtClick();  // STOP
  }
  // The data lines of a file, time stamps cut off.
  static std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }
};

TEST_F(SaveToFileTest, TwoRecordingsInARowAskBeforeTheSecondOverwrites) {
  const std::string path = Path("rec.txt");
  Arm(path);
  EXPECT_TRUE(window->SaveBt->isChecked());
  Record(2);
  std::vector<std::string> lines = Lines(ReadAll(path));
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0] + "\n", Header13);
  EXPECT_EQ(lines[1].substr(0, 32), "0 253    300    2 -5     0      ");
  EXPECT_EQ(lines[1].size(), 32u + 14 + 1);  // CR included
  EXPECT_EQ(lines[1][lines[1].size() - 2], 'M');
  EXPECT_EQ(lines[3], "End\r");
  EXPECT_TRUE(Shown("Confirm").isEmpty());
  EXPECT_TRUE(window->SaveBt->isChecked());  // still armed for the next START

  dialogs.confirmAnswers = {true};
  Record(1);
  EXPECT_EQ(Shown("Confirm"), QStringList{"Over write File : rec.txt / Confirm"});
  EXPECT_EQ(Lines(ReadAll(path)).size(), 3u);

  dialogs.confirmAnswers = {false};
  Start();
  EXPECT_FALSE(window->SaveBt->isChecked());
  EXPECT_EQ(window->StartBt->text(), "STOP");  // recording without a file
  RunCycle();
  window->StartBtClick();
  EXPECT_EQ(Lines(ReadAll(path)).size(), 3u);
}

TEST_F(SaveToFileTest, ArmingAnExistingFileAsksFirst) {
  const std::string path = Path("old.txt");
  std::ofstream(path) << "keep";
  dialogs.confirmAnswers = {false};
  Arm(path);
  EXPECT_FALSE(window->SaveBt->isChecked());
  EXPECT_EQ(ReadAll(path), "keep");

  dialogs.confirmAnswers = {true};
  Arm(path);
  EXPECT_TRUE(window->SaveBt->isChecked());
  // Confirmed when chosen: the first START does not ask again. STOP before any cycle
  // completed leaves the header and "End".
  Start();
  window->StartBtClick();
  EXPECT_EQ(Shown("Confirm").size(), 2);
  EXPECT_EQ(ReadAll(path), std::string(Header13) + "End\r\n");
}

TEST_F(SaveToFileTest, PressingSaveBtAgainDisarms) {
  Arm(Path("rec.txt"));
  window->SaveBt->click();
  EXPECT_FALSE(window->SaveBt->isChecked());
  Record(1);
  EXPECT_EQ(ReadAll(Path("rec.txt")), "");
}

TEST_F(SaveToFileTest, AFileThatCannotBeCreatedLeavesTheRecordingRunning) {
  Arm(Path("no-such-folder/rec.txt"));
  Start();
  ASSERT_EQ(Shown("Error").size(), 1);
  EXPECT_TRUE(Shown("Error")[0].contains("no-such-folder/rec.txt"));
  EXPECT_FALSE(window->SaveBt->isChecked());
  EXPECT_TRUE(window->RecRunning());
  EXPECT_EQ(RunCycle(), "01 03");
  EXPECT_EQ(window->PointsDrawn(), 1);
}

TEST_F(SaveToFileTest, ADroppedControllerKeepsItsFieldsAsAGap) {
  Arm(Path("rec.txt"));
  Start();
  RunCycle();
  bus->silent.insert(3);
  EXPECT_EQ(Tick(), "01 03 03 03 03");
  EXPECT_EQ(Tick(), "01");
  window->StartBtClick();
  const std::vector<std::string> lines = Lines(ReadAll(Path("rec.txt")));
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[1].substr(0, 32), "0 253    300    2 -5     0      ");
  EXPECT_EQ(lines[2].substr(0, 32), "0 253    300    2 32768  32768  ");
  EXPECT_EQ(lines[3].substr(0, 32), "0 253    300    2 32768  32768  ");
  EXPECT_EQ(lines[3].size(), lines[1].size());
}

TEST_F(SaveToFileTest, ClosingTheWindowFinishesTheFile) {
  Arm(Path("rec.txt"));
  Start();
  RunCycle();
  window->close();
  EXPECT_TRUE(ReadAll(Path("rec.txt")).ends_with("\r\nEnd\r\n"));
}

struct LinkFault {
  const char* name;
  void (*strike)(ScriptedLink& link);
};

class LinkFailureTest : public SaveToFileTest, public ::testing::WithParamInterface<LinkFault> {};

// The link fails under a recording: the recording ends, its file is finished, the user is
// told why, and the next START opens the port afresh.
TEST_P(LinkFailureTest, EndsTheRecordingAndItsFileAndSaysWhy) {
  const std::string path = Path("rec.txt");
  Arm(path);
  Start();
  RunCycle();
  GetParam().strike(*link);
  window->Timer1Timer();  // the next cycle's request
  EXPECT_EQ(window->Mode(), RecorderMode::RecorderIdle);
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_FALSE(link->Open());
  const std::vector<std::string> lines = Lines(ReadAll(path));
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[2], "End\r");
  QCoreApplication::processEvents();  // the box comes once the port's event is over
  ASSERT_EQ(Shown("Message").size(), 1);
  EXPECT_TRUE(Shown("Message")[0].startsWith("Recording stopped: the serial port failed ("));
  EXPECT_TRUE(Shown("Message")[0].endsWith(" / Warning"));

  link->failWrite = false;
  link->TakeWritten();  // a request whose time-out could not be armed: nobody waits for it
  dialogs.confirmAnswers = {true};
  Start();
  EXPECT_TRUE(link->TimerActive(window->Engine().Exchange().TimeoutTrigger()));
  EXPECT_EQ(RunCycle(), "01 03");
  EXPECT_EQ(window->PointsDrawn(), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, LinkFailureTest,
    ::testing::Values(LinkFault{"WriteFails", [](ScriptedLink& l) { l.failWrite = true; }},
                      // Closed under the window and opened again by the next write, without
                      // the reply timer of the window's opening.
                      LinkFault{"ReplyTimerLost", [](ScriptedLink& l) { l.SetOpen(false); }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::testing
