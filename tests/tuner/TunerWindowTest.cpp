// The Tuning window through its controls and the wire: a step test to its table, writing a row
// with its echo checks, STOP and closing that put the controller back, and verify's figures.
#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QRegularExpression>

#include "tests/tuner/TunerFixture.h"
#include "tuner/TunePlot.h"

namespace vidava::testing {
namespace {

using TuningWindow = TunerFixture;

// Every control is found by its name, and lies whole inside the window drawn for 800 x 600.
TEST_F(TuningWindow, ControlsAreNamedAndInsideTheWindow) {
  window->resize(800, 600);
  QStringList names;
  for (QWidget* control : window->findChildren<QWidget*>(QRegularExpression("^Tune"))) {
    if (control->parentWidget() != window.get()) continue;
    names << control->objectName();
    EXPECT_EQ(control->accessibleDescription(), control->objectName());
    EXPECT_TRUE(window->rect().contains(control->geometry()))
        << control->objectName().toStdString();
  }
  for (const char* name : {"TuneAddr", "TuneFrom", "TuneTo", "TuneLimit", "TuneStartBt",
                           "TuneStopBt", "TuneChart", "TuneStatus", "TuneModel", "TuneTable",
                           "TuneWriteBt", "TuneVerifyStep", "TuneVerifyBt", "TuneResult"})
    EXPECT_TRUE(names.contains(name)) << name;
  EXPECT_EQ(window->windowTitle(), "VQR LOOP TUNING");
  EXPECT_TRUE(link->Open());  // held while the window is open
  EXPECT_FALSE(window->TuneStopBt->isEnabled());
  EXPECT_FALSE(window->TuneWriteBt->isEnabled());  // nothing to write before a test
}

TEST_F(TuningWindow, StepTestFillsChartModelAndTableAndPutsTheControllerBack) {
  StepTest();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "Confirm");
  EXPECT_TRUE(dialogs.shown[0].text.contains("Station 1 will be switched to MANUAL at 20 %"))
      << dialogs.shown[0].text.toStdString();
  EXPECT_TRUE(window->TuneStatus->text().startsWith("Done"))
      << window->TuneStatus->text().toStdString();
  EXPECT_TRUE(window->TuneStatus->text().contains("restored"));
  // The process's gain of 2 degrees per percent (its times are the wall clock's here, one model
  // second per millisecond).
  const QString model = window->TuneModel->text();
  EXPECT_NEAR(model.section(' ', 1, 1).toDouble(), 2, 0.05) << model.toStdString();
  EXPECT_TRUE(model.contains("time constant") && model.contains("dead time") &&
              model.contains("fit "));
  const auto& traces = window->TuneChart->Traces();
  ASSERT_EQ(traces.size(), 3u);
  EXPECT_GT(traces[0].points.size(), 40u);     // PV
  EXPECT_EQ(traces[1].points.back().y(), 60);  // output after the step
  EXPECT_FALSE(traces[2].points.empty());      // the model over it
  // The controller's settings as found, then the rules offered.
  ASSERT_GE(window->TuneTable->rowCount(), 2);
  EXPECT_EQ(Cell(window->TuneTable, 0, 4), "555");
  EXPECT_EQ(Cell(window->TuneTable, 0, 5), "77");
  EXPECT_EQ(Cell(window->TuneTable, 0, 6), "2");
  EXPECT_FALSE(Cell(window->TuneTable, 1, 0).isEmpty());
  EXPECT_TRUE(window->TuneWriteBt->isEnabled());
  EXPECT_EQ(Word(reg::ControlMethod), 0);
  EXPECT_EQ(Word(reg::ManualOutput), 20);
}

TEST_F(TuningWindow, WriteSendsTheRowsThreeRegistersAfterTheConfirmation) {
  StepTest();
  window->TuneTable->selectRow(1);
  const QStringList row = {Cell(window->TuneTable, 1, 4), Cell(window->TuneTable, 1, 5),
                           Cell(window->TuneTable, 1, 6)};
  dialogs.shown.clear();
  const size_t before = link->written.size();
  dialogs.confirmAnswers = {false};
  window->TuneWriteBt->click();
  EXPECT_EQ(link->written.size(), before);  // cancelled: nothing on the wire
  window->TuneWriteBt->click();
  RunUntil([this] { return !Busy(); });
  const std::vector<std::string> written(link->written.begin() + long(before), link->written.end());
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_TRUE(dialogs.shown[1].text.contains(
      QString("station 1: KP = %1, KI = %2, KD = %3").arg(row[0], row[1], row[2])))
      << dialogs.shown[1].text.toStdString();
  EXPECT_EQ(written, (std::vector<std::string>{WriteRequest(1, reg::KP, row[0].toInt()),
                                               WriteRequest(1, reg::KI, row[1].toInt()),
                                               WriteRequest(1, reg::KD, row[2].toInt())}));
  EXPECT_EQ(Word(reg::KP), row[0].toInt());
  EXPECT_EQ(Word(reg::KI), row[1].toInt());
  EXPECT_EQ(Word(reg::KD), row[2].toInt());
  // The table's first row now shows what the controller holds.
  EXPECT_EQ(Cell(window->TuneTable, 0, 4), row[0]);
}

// KI's echo carries another value: the write stops there and KP gets its former value back.
TEST_F(TuningWindow, WriteWhoseEchoDiffersStopsAndPutsBackWhatItWrote) {
  StepTest();
  window->TuneTable->selectRow(1);
  const int ki = Cell(window->TuneTable, 1, 5).toInt();
  dialogs.shown.clear();
  const size_t before = link->written.size();
  window->TuneWriteBt->click();
  const std::string kiFrame = WriteRequest(1, reg::KI, ki);
  RunUntil([this] { return !Busy(); },
           [&](const std::string& frame) -> std::optional<std::string> {
             if (frame != kiFrame) return std::nullopt;
             bus.Handle(WriteRequest(1, reg::KI, ki + 1));
             return WriteRequest(1, reg::KI, ki + 1);
           });
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].caption, "Warning");
  EXPECT_TRUE(dialogs.shown[1].text.startsWith("KI: station 1 answered the write"))
      << dialogs.shown[1].text.toStdString();
  EXPECT_TRUE(dialogs.shown[1].text.contains("were put back"));
  ASSERT_EQ(link->written.size(), before + 4);  // KP, KI, then KI and KP back; KD never
  EXPECT_EQ(link->written[before + 2], WriteRequest(1, reg::KI, KI));
  EXPECT_EQ(link->written[before + 3], WriteRequest(1, reg::KP, KP));
  EXPECT_EQ(Word(reg::KP), KP);
  EXPECT_EQ(Word(reg::KI), KI);
  EXPECT_EQ(Word(reg::KD), KD);
}

enum class Ending { Stop, Close, Limit, Lost };

struct EndCase {
  const char* name;
  Ending ending;
  const char* says;
};

class TuningEnd : public TunerFixture, public ::testing::WithParamInterface<EndCase> {};

// Each way a test ends while the response is recorded puts method and output back.
TEST_P(TuningEnd, PutsMethodAndOutputBack) {
  const Ending ending = GetParam().ending;
  if (ending == Ending::Limit) window->TuneLimit->setValue(100);
  window->TuneStartBt->click();
  RunUntil([this] { return window->TuneStatus->text().startsWith("Recording the response"); });
  ASSERT_EQ(Word(reg::ControlMethod), 2);  // MANUAL during the test
  if (ending == Ending::Close) {
    window->close();
    EXPECT_TRUE(window->isVisible());  // until the controller is back
  } else if (ending == Ending::Stop) {
    window->TuneStopBt->click();
  }
  // A lost station misses three readings in a row, and answers again for the restore.
  int silent = ending == Ending::Lost ? tuning::StationLink::MaxFailures : 0;
  RunUntil([this] { return !Busy(); },
           [&](const std::string&) -> std::optional<std::string> {
             if (silent == 0) return std::nullopt;
             --silent;
             return std::string();
           });
  EXPECT_EQ(Word(reg::ControlMethod), 0);
  EXPECT_EQ(Word(reg::ManualOutput), 20);
  EXPECT_EQ(window->isVisible(), ending != Ending::Close);
  EXPECT_EQ(link->Open(), ending != Ending::Close);
  EXPECT_TRUE(window->TuneStatus->text().contains(GetParam().says))
      << window->TuneStatus->text().toStdString();
  EXPECT_TRUE(window->TuneStatus->text().endsWith("; control method and output restored"));
}

INSTANTIATE_TEST_SUITE_P(
    Ends, TuningEnd,
    ::testing::Values(EndCase{"Stop", Ending::Stop, "interrupted"},
                      EndCase{"Close", Ending::Close, "interrupted"},
                      EndCase{"Limit", Ending::Limit, "passed the limit of 100.0 degrees"},
                      EndCase{"Lost", Ending::Lost, "station 1 stopped answering"}),
    [](const auto& info) { return std::string(info.param.name); });

// Two verifies side by side; each leaves SV and the control method as it found them.
TEST_F(TuningWindow, VerifyShowsItsFiguresBesideThePreviousOnes) {
  bus.Handle(WriteRequest(1, reg::ControlMethod, 2));  // found in MANUAL: Verify switches to PID
  window->TuneVerifyStep->setValue(5);
  for (int run = 0; run < 2; ++run) {
    window->TuneVerifyBt->click();
    RunUntil([this] { return !Busy(); });
    EXPECT_EQ(Word(reg::SV), 650);
    EXPECT_EQ(Word(reg::ControlMethod), 2);
  }
  EXPECT_TRUE(dialogs.shown.back().text.contains("changed by 5 °"));
  EXPECT_TRUE(window->TuneStatus->text().startsWith("Verify done"))
      << window->TuneStatus->text().toStdString();
  ASSERT_EQ(window->TuneResult->rowCount(), 2);
  EXPECT_TRUE(Cell(window->TuneResult, 0, 0).startsWith("previous: station 1"));
  EXPECT_TRUE(Cell(window->TuneResult, 1, 0).startsWith("latest: station 1"));
  for (int row = 0; row < 2; ++row) {
    EXPECT_TRUE(Cell(window->TuneResult, row, 1).endsWith(" s"));   // rise
    EXPECT_TRUE(Cell(window->TuneResult, row, 2).endsWith(" %"));   // overshoot
    EXPECT_TRUE(Cell(window->TuneResult, row, 3).endsWith(" s"));   // settled
    EXPECT_TRUE(Cell(window->TuneResult, row, 4).endsWith(" °s"));  // IAE
  }
  const auto& traces = window->TuneChart->Traces();
  ASSERT_EQ(traces.size(), 2u);
  EXPECT_EQ(traces[1].points.front().y(), 65);
  EXPECT_EQ(traces[1].points.back().y(), 70);
}

// A station lost in the middle of a verify gets its set value back once it answers again.
TEST_F(TuningWindow, VerifyOnALostStationPutsTheSetValueBack) {
  window->TuneVerifyBt->click();
  RunUntil([this] { return Word(reg::SV) == 700; });
  int silent = tuning::StationLink::MaxFailures;
  RunUntil([this] { return !Busy(); },
           [&](const std::string&) -> std::optional<std::string> {
             if (silent == 0) return std::nullopt;
             --silent;
             return std::string();
           });
  EXPECT_EQ(Word(reg::SV), 650);
  EXPECT_EQ(Word(reg::ControlMethod), 0);
  EXPECT_EQ(window->TuneStatus->text(),
            "station 1 stopped answering; set value and control method restored");
}

}  // namespace
}  // namespace vidava::testing
