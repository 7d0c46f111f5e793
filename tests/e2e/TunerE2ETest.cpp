// The Tuning window on the real serial link against the simulator, its model clock sixty times
// the wall clock: a step test, writing the first rule's row and verifying it.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <cmath>

#include "protocol/RegisterMap.h"
#include "serial/TSerialLink.h"
#include "tests/e2e/SimFixture.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/tuner/LoopStation.h"
#include "tuner/TunePlot.h"
#include "tuner/TuneText.h"
#include "tuner/VQRTUNE.h"
#include "tuning/StepAnalysis.h"

namespace vidava::e2e {
namespace {

using namespace vidava::tuner;

constexpr double Speed = 60;
constexpr double SampleSeconds = 0.05;  // three model seconds

class TunerOnSimulator : public SimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override {
    return {{testing::LoopStation(), {}}};
  }
  // The first field is the baud rate, as in the soak's {SoakBaud}; 0 leaves the line unpaced, and
  // Speed makes the model clock run sixty times the wall clock.
  sim::LineOptions Line() const override { return {0, true, Speed}; }

  void SetUp() override {
    SimFixture::SetUp();
    // The comma makes the lambda return 0, so With has a value to hand back whatever Step returns.
    Bus().With(1, [](sim::Station& s) { return s.Step(3000), 0; });
    window_ = std::make_unique<TVQR5>(settings_, std::make_unique<TSerialLink>());
    window_->SetSampleSeconds(SampleSeconds);
    window_->show();
    ASSERT_TRUE(window_->SerialLink1().Open()) << Device();
  }
  void TearDown() override {
    // window_ may already be gone, because the second test resets it itself.
    if (window_) window_->close();
    window_.reset();
    SimFixture::TearDown();
  }

  // The start button is enabled again when a run ends, so this marks the end of the step test, the
  // write and the verify alike.
  bool Finished() const { return window_->TuneStartBt->isEnabled(); }
  int Word(int reg) {
    return Bus().With(1, [reg](sim::Station& s) { return int(s.Peek(reg)); });
  }
  // A cell that was never filled has no item; it reads as an empty string.
  QString Cell(QTableWidget* table, int row, int column) const {
    return table->item(row, column) ? table->item(row, column)->text() : QString();
  }

  testing::ScriptedDialogs dialogs_;
  testing::FixedLineSettings settings_;
  std::unique_ptr<TVQR5> window_;
};

TEST_F(TunerOnSimulator, StepTestWriteAndVerify) {
  window_->TuneStartBt->click();
  // Sixty wall seconds are an hour of model time at Speed.
  ASSERT_TRUE(SpinUntil([this] { return Finished(); }, 60s));
  ASSERT_TRUE(window_->TuneStatus->text().startsWith("Done"))
      << window_->TuneStatus->text().toStdString();
  const QString model = window_->TuneModel->text();
  EXPECT_NEAR(model.section(' ', 1, 1).toDouble(), 2, 0.1) << model.toStdString();
  EXPECT_EQ(Word(reg::ControlMethod), 0);

  ASSERT_GE(window_->TuneTable->rowCount(), 2);
  // Columns 4 to 6 of the selected row hold the gains that the write must put into KP, KI and KD.
  window_->TuneTable->selectRow(1);
  const int kp = Cell(window_->TuneTable, 1, 4).toInt(),
            ki = Cell(window_->TuneTable, 1, 5).toInt(),
            kd = Cell(window_->TuneTable, 1, 6).toInt();
  window_->TuneWriteBt->click();
  ASSERT_TRUE(SpinUntil([this] { return Finished(); }, 10s));
  EXPECT_EQ(Word(reg::KP), kp);
  EXPECT_EQ(Word(reg::KI), ki);
  EXPECT_EQ(Word(reg::KD), kd);

  window_->TuneVerifyStep->setValue(5);
  window_->TuneVerifyBt->click();
  ASSERT_TRUE(SpinUntil([this] { return Finished(); }, 60s));
  ASSERT_TRUE(window_->TuneStatus->text().startsWith("Verify done"))
      << window_->TuneStatus->text().toStdString();
  EXPECT_EQ(Word(reg::SV), 650);
  EXPECT_EQ(Word(reg::ControlMethod), 0);
  // The figures shown are the analysis of the readings drawn, as a recording of them gives.
  const auto& traces = window_->TuneChart->Traces();
  std::vector<int> pv, sv;
  // The chart holds values in display units; multiplying by ten and rounding gives back the
  // integer tenths the analysis takes, so 64.5 becomes 645.
  for (const QPointF& p : traces[0].points) pv.push_back(int(std::lround(p.y() * 10)));
  for (const QPointF& p : traces[1].points) sv.push_back(int(std::lround(p.y() * 10)));
  const std::vector<tuning::StepMetrics> steps = tuning::AnalyseSteps(pv, sv, SampleSeconds);
  ASSERT_EQ(steps.size(), 1u);
  // The difference must equal the 5 set on TuneVerifyStep.
  EXPECT_EQ(steps[0].to - steps[0].from, 5);
  ASSERT_EQ(window_->TuneResult->rowCount(), 1);
  // The table shows the overshoot with one decimal and a percent sign, so it is compared in that
  // form.
  EXPECT_EQ(Cell(window_->TuneResult, 0, 2), QString::number(steps[0].overshootPct, 'f', 1) + " %");
  EXPECT_EQ(window_->TuneResult->item(0, 1)->text(), MetricsCells(steps[0]).at(0));
}

// The program ends in the middle of a test (its main window closed): the window puts the
// controller back before it goes.
TEST_F(TunerOnSimulator, EndingTheProgramDuringATestRestoresTheController) {
  window_->TuneStartBt->click();
  // ControlMethod 2 shows the window has switched the controller for the test; resetting the
  // window before that point would leave nothing to restore.
  ASSERT_TRUE(SpinUntil([this] { return Word(reg::ControlMethod) == 2; }, 10s));
  // The check right after reads the bus with no event loop run in between, so the controller must
  // be back by the time the window is gone.
  window_.reset();
  EXPECT_EQ(Word(reg::ControlMethod), 0);
}

}  // namespace
}  // namespace vidava::e2e
