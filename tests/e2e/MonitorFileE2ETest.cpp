// The Monitor's parameter file against the simulator: one controller's memory read out, saved,
// opened again and downloaded to another controller.
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>

#include "monitor/ParamFile.h"
#include "tests/e2e/MonitorSimFixture.h"

namespace vidava::e2e {
namespace {

// The registers a download writes whose words the controller keeps as written.
constexpr int Copied[] = {reg::SV,         reg::AL1H,       reg::RangeHi,
                          reg::KP,         reg::KI,         reg::KD,
                          reg::Hyst,       reg::InputType,  reg::ControlMethod,
                          reg::CtrlPeriod, reg::Alarm1Mode, reg::Alarm2Mode};

// Station 1 set up by hand, station 2 with factory settings; both allow writing.
class ParamFileOnSimulator : public MonitorOnSimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override {
    // Station 1's tuned words are what Peek(1, r) returns for the Copied registers at the end.
    // Station 2 gets only ComWrite, so the final comparison needs the download to have written
    // each of them.
    sim::StationSetup tuned{{1,
                             0x120,
                             250,
                             {{reg::ComWrite, 1},
                              {reg::SV, 321},
                              {reg::AL1H, 500},
                              {reg::RangeHi, 4000},
                              {reg::KP, 45},
                              {reg::KI, 120},
                              {reg::KD, 30},
                              {reg::InputType, 1},
                              {reg::ControlMethod, 1},
                              {reg::CtrlPeriod, 7},
                              {reg::Alarm1Mode, 3},
                              {reg::Alarm2Mode, 2}},
                             {}},
                            {}};
    sim::StationSetup factory{{2, 0x120, 250, {{reg::ComWrite, 1}}, {}}, {}};
    return {tuned, factory};
  }

  // Walks the recorded dialogs newest first and returns the text of the latest Message box, or an
  // empty string when none was shown.
  QString LastMessage() const {
    for (auto it = dialogs_.shown.rbegin(); it != dialogs_.shown.rend(); ++it)
      if (it->kind == "Message") return it->text;
    return {};
  }

  // Holds the saved file and the zeros file, and QTemporaryDir removes the directory with the
  // fixture.
  QTemporaryDir dir_;
};

TEST_F(ParamFileOnSimulator, SavedMemoryOpensAgainAndDownloadsToAnotherStation) {
  Connect(1, 1);
  ASSERT_TRUE(SpinUntil([&] { return editor().Shown(); }, 5000ms));

  window_->Editor().LoadBt->click();
  // SaveBt turning enabled is the sign that the upload from station 1 has finished, so the buffer
  // is read only after that.
  ASSERT_TRUE(SpinUntil([&] { return window_->Editor().SaveBt->isEnabled(); }, 10000ms));
  const ParamBytes uploaded = editor().Buffer();

  const QString path = QDir(dir_.path()).filePath("station1.txt");
  // The scripted file dialog answers with the queued path, so the next Save writes station1.txt.
  dialogs_.fileAnswers.push_back(path);
  window_->Editor().SaveBt->click();
  ASSERT_TRUE(SpinUntil([&] { return !editor().SaveRequested(); }));
  EXPECT_EQ(LastMessage(), "Write to file successed !");
  QFile saved(path);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(saved.readAll().toStdString(), FormatParamFile(uploaded, 0));

  // A file of zeros first, so that the buffer holds something else.
  const QString zeros = QDir(dir_.path()).filePath("zeros.txt");
  QFile blank(zeros);
  ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
  blank.write(QByteArray::fromStdString(FormatParamFile(ParamBytes{}, 0)));
  blank.close();
  dialogs_.fileAnswers.push_back(zeros);
  window_->Editor().OpenBt->click();
  ASSERT_TRUE(SpinUntil([&] { return !editor().OpenRequested(); }));
  // Checking for zeros here proves the open replaced the buffer, so the later equality with
  // uploaded shows that the saved file itself was read back.
  ASSERT_EQ(editor().Buffer(), ParamBytes{});
  dialogs_.fileAnswers.push_back(path);
  window_->Editor().OpenBt->click();
  ASSERT_TRUE(SpinUntil([&] { return !editor().OpenRequested(); }));
  EXPECT_EQ(LastMessage(), "Read files data complete !");
  EXPECT_EQ(editor().Buffer(), uploaded);

  Connect(2, 2);
  // The write waits until the engine reports slot 2 active and WriteBt is enabled.
  ASSERT_TRUE(SpinUntil([&] { return engine().Active(2); }, 5000ms));
  window_->Image1Click(2);
  ASSERT_TRUE(SpinUntil([&] { return window_->Editor().WriteBt->isEnabled(); }, 5000ms));
  window_->Editor().WriteBt->click();
  // Waiting first for the transfer to start keeps the next wait from passing before the download
  // has begun.
  ASSERT_TRUE(SpinUntil([&] { return downloading(); }));
  ASSERT_TRUE(SpinUntil([&] { return !downloading(); }, 10000ms));
  // The register is streamed in hex into the failure message, naming the register whose word
  // differs.
  for (int r : Copied) EXPECT_EQ(Peek(2, r), Peek(1, r)) << std::hex << r;
}

}  // namespace
}  // namespace vidava::e2e
