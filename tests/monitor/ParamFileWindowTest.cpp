// The parameter file in the window: the save and the open run at the scheduler's next step,
// with their dialogs, questions, messages and what they leave in the buffer.
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "monitor/ParamFile.h"
#include "protocol/Frame.h"
#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

// Slot 1 polling station 1 after its first parameter pass; files go to a fresh folder.
class ParamFileWindowTest : public MonitorFixture {
 protected:
  void Start(int firmware = 0x120) {
    bus->AddStation(1, firmware);
    Connect(1, 1);
    bus->Run(13);
  }
  // Load to Buffer, cell k holding value(k); by default k * 3 + 1.
  void Upload(const std::function<int(int)>& value = [](int k) { return (k * 3 + 1) & 0xFF; }) {
    window->Editor().LoadBtClick();
    bus->AnswerNext();  // the poll already on the line
    ASSERT_EQ(bus->AnswerNext(), "01:W471B");
    for (int cell = 0; cell < ParamEntries; ++cell) {
      ASSERT_EQ(FakeController::Describe(bus->TakeRequest()), "01:472F/1");
      link->Deliver(FakeController::ReadReply(1, {uint16_t(cell << 8 | value(cell))}));
    }
    ASSERT_TRUE(editor().BufferValid());
  }
  // Lets the engine take one more step, where the file work falls due, and the event loop run
  // it once the step has returned.
  void Step() {
    bus->AnswerNext();
    QCoreApplication::processEvents();
  }

  QString Path(const QString& name) const { return QDir(dir.path()).filePath(name); }
  // A read-only folder; root writes into those, so there a plain file stands in for the folder.
  QString UnwritableFolder() {
    const QString folder = Path("locked");
    if (geteuid() == 0) {
      Write(folder, "a file, not a folder");
    } else {
      QDir().mkdir(folder);
      QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
    }
    return folder;
  }
  void Write(const QString& path, const std::string& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text.data(), static_cast<qint64>(text.size()));
  }
  static std::string Read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<missing>";
  }
  std::vector<QString> Texts(const QString& kind) const {
    std::vector<QString> texts;
    for (const auto& box : dialogs.shown)
      if (box.kind == kind) texts.push_back(box.text);
    return texts;
  }

  QTemporaryDir dir;
};

class SaveByFirmwareTest : public ParamFileWindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(SaveByFirmwareTest, SavedBufferOpensAgainByteForByte) {
  Start(GetParam());
  Upload();
  const ParamBytes uploaded = editor().Buffer();
  const std::string marker = GetParam() < 0x120 ? "FF" : "00";

  dialogs.fileAnswers.push_back(Path("station.txt"));
  window->Editor().SaveBtClick();
  Step();
  const std::string saved = Read(Path("station.txt"));
  ASSERT_EQ(saved.size(), ParamFileBytes);
  EXPECT_EQ(saved.substr(0, 8), "01  04  ");
  EXPECT_EQ(saved.substr(saved.size() - 4), marker + "\r\n");
  EXPECT_EQ(dialogs.shown.front().kind, "Save");
  EXPECT_EQ(dialogs.shown.front().text, "Text files (*.txt)|*.TXT");
  EXPECT_EQ(Texts("Message"), std::vector<QString>{"Write to file successed !"});
  EXPECT_EQ(dialogs.shown.back().caption, "Message");
  EXPECT_EQ(window->Editor().UpLoadLabel->text(), " Save to File station.txt");
  EXPECT_FALSE(window->Editor().UpLoadBar->isVisible());
  EXPECT_FALSE(editor().SaveRequested());
  EXPECT_EQ(editor().FileName(), "station.txt");

  Upload([](int) { return 0; });
  ASSERT_NE(editor().Buffer(), uploaded);
  dialogs.fileAnswers.push_back(Path("station.txt"));
  window->Editor().OpenBtClick();
  Step();
  EXPECT_EQ(editor().Buffer(), uploaded);
  EXPECT_EQ(HexByte(editor().LayoutMarker()), marker);
  EXPECT_EQ(dialogs.shown.back().text, "Read files data complete !");
  EXPECT_EQ(window->Editor().UpLoadLabel->text(), "Open File station.txt");
  EXPECT_GT(window->Editor().UpLoadLabel->width(),
            window->Editor().UpLoadLabel->fontMetrics().horizontalAdvance("Open File station.txt"));
  EXPECT_FALSE(editor().OpenRequested());
  // Saving what was opened writes the same file again.
  dialogs.fileAnswers.push_back(Path("again.txt"));
  window->Editor().SaveBtClick();
  Step();
  EXPECT_EQ(Read(Path("again.txt")), saved);
}

INSTANTIATE_TEST_SUITE_P(Firmware, SaveByFirmwareTest, ::testing::Values(0x119, 0x120),
                         [](const auto& info) {
                           return "Hex" + HexByte(info.param >> 8) + HexByte(info.param);
                         });

TEST_F(ParamFileWindowTest, OverwriteAsksFirstAndCancelLeavesTheFile) {
  Start();
  Upload();
  Write(Path("station.txt"), "earlier");
  dialogs.confirmAnswers = {false, true};
  for (int round = 0; round < 2; ++round) {
    dialogs.fileAnswers.push_back(Path("station.txt"));
    window->Editor().SaveBtClick();
    Step();
    EXPECT_FALSE(editor().SaveRequested());
  }
  EXPECT_EQ(Texts("Confirm"), std::vector<QString>(2, "Over write File : station.txt"));
  EXPECT_EQ(Texts("Message"), std::vector<QString>{"Write to file successed !"});
  EXPECT_EQ(Read(Path("station.txt")).size(), ParamFileBytes);
}

TEST_F(ParamFileWindowTest, FailedSaveReportsTheErrorAndAsksForAnotherName) {
  Start();
  Upload();
  dialogs.fileAnswers = {UnwritableFolder() + "/station.txt", ""};
  window->Editor().SaveBtClick();
  Step();
  ASSERT_EQ(Texts("Error").size(), 1u);
  EXPECT_TRUE(Texts("Error")[0].contains("station.txt"));
  EXPECT_TRUE(Texts("Message").empty());
  EXPECT_FALSE(window->Editor().UpLoadBar->isVisible());
  EXPECT_TRUE(editor().SaveRequested());
  Step();  // the dialog comes up again; the user cancels
  EXPECT_EQ(Texts("Save").size(), 2u);
  EXPECT_FALSE(editor().SaveRequested());
}

struct OpenCase {
  const char* name;
  std::string text;
  const char* message;
  bool uploaded;  // the buffer held an upload before: every cell 0x11, marker 0xFF
  int entry0;     // afterwards
  int entry255;
  int marker;
  bool valid;
};

std::string Lines(int marker) {
  ParamBytes bytes;
  for (int i = 0; i < ParamEntries; ++i) bytes[i] = static_cast<uint8_t>(i);
  return FormatParamFile(bytes, marker);
}

class OpenCaseTest : public ParamFileWindowTest, public ::testing::WithParamInterface<OpenCase> {};

TEST_P(OpenCaseTest, StoresWhatTheFileHolds) {
  const OpenCase& c = GetParam();
  Start(0x119);  // older firmware: the old layout's marker
  if (c.uploaded) Upload([](int) { return 0x11; });
  dialogs.shown.clear();
  Write(Path("in.txt"), c.text);
  dialogs.fileAnswers.push_back(Path("in.txt"));
  window->Editor().OpenBtClick();
  Step();
  EXPECT_EQ(Texts("Message"), std::vector<QString>{c.message});
  EXPECT_EQ(editor().Buffer()[0], c.entry0);
  EXPECT_EQ(editor().Buffer()[255], c.entry255);
  EXPECT_EQ(editor().LayoutMarker(), c.marker);
  EXPECT_EQ(editor().BufferValid(), c.valid);
  EXPECT_FALSE(editor().OpenRequested());
  EXPECT_FALSE(window->Editor().UpLoadBar->isVisible());
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  return text.replace(text.find(from), from.size(), to);
}

INSTANTIATE_TEST_SUITE_P(
    Files, OpenCaseTest,
    ::testing::Values(
        OpenCase{"Complete", Lines(0), "Read files data complete !", true, 0x00, 0xFF, 0x00, true},
        OpenCase{"LowerCaseHex", Replace(Lines(0xFF), "FE  FF  ", "fe  ff  "),
                 "Read files data complete !", false, 0x00, 0xFF, 0xFF, true},
        OpenCase{"LongerTakesThe257First", Lines(0x12) + "AB  CD  \r\n", "Error data length !",
                 false, 0x00, 0xFF, 0x12, true},
        // A short file must not leave a buffer that mixes two sources ready to broadcast.
        OpenCase{"ShortChangesNothing", Lines(0).substr(0, 1056), "Error data length !", true, 0x11,
                 0x11, 0xFF, true},
        OpenCase{"ShortLeavesAnEmptyBufferNotValid", "ABC\r\n", "Error data length !", false, 0x00,
                 0x00, 0x00, false},
        OpenCase{"NotHexChangesNothing", Replace(Lines(0), "80  ", "8G  "), "Error data length !",
                 true, 0x11, 0x11, 0xFF, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ParamFileWindowTest, OpeningAMissingFileSaysSo) {
  Start();
  dialogs.fileAnswers.push_back(Path("none.txt"));
  window->Editor().OpenBtClick();
  Step();
  EXPECT_EQ(Texts("Message"), std::vector<QString>{"File not exist,Can not open file !"});
  EXPECT_FALSE(editor().OpenRequested());
  EXPECT_FALSE(editor().BufferValid());
}

}  // namespace
}  // namespace vidava::testing
