// The step test in the Tuning window: starting it, its readings on the chart, the model and the
// table of suggestions at its end.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

#include "serial/ISerialLink.h"
#include "tuner/TunePlot.h"
#include "tuner/TuneText.h"
#include "tuner/VQRTUNE.h"
#include "ui/DialogService.h"

namespace vidava::tuner {

namespace {

// These are indices into the traces set in TuneStartBtClick, in the same order. Append and
// SetTrace use them.
enum StepTrace { PvTrace, OutputTrace, ModelTrace };

QString RestoredText(bool restored, const QString& what) {
  return restored ? "; " + what + " restored" : "; " + what + " could NOT be restored";
}

// The steady PV the fit started from: the mean of the readings before the step.
double SteadyStart(const std::vector<tuning::StepSample>& samples) {
  // Samples still at the first sample's output count as before the step. For example, PV 20, 21
  // and 22 at the starting output give 21.
  double sum = 0;
  int n = 0;
  for (const auto& s : samples)
    if (s.output == samples.front().output) sum += s.pv, ++n;
  return n ? sum / n : 0;
}

}  // namespace

void TVQR5::TuneStartBtClick() {
  // A click is ignored while a step test or verify is running.
  if (Busy()) return;
  const double from = TuneFrom->value(), to = TuneTo->value();
  // Equal outputs would give no step, so they are refused before any question is asked.
  if (from == to) return TuneStatus->setText("The outputs before and after the step must differ.");
  const int station = TuneAddr->value();
  const QString question =
      QString(
          "Station %1 will be switched to MANUAL at %2 % output until its PV is steady, then "
          "stepped to %3 %. A PV past %4 °, STOP or closing the window ends the test; its "
          "control method and output are then put back as they were found.")
          .arg(station)
          .arg(from)
          .arg(to)
          .arg(TuneLimit->value());
  if (!Dialogs().Confirm(this, question, "Step test")) return;
  // Nothing starts unless the link reports open or OpenPort succeeds.
  if (!link_->Open() && !OpenPort()) return;
  station_ = station;
  // Old results are dropped so the table shows only this test. current_ is filled again in Ended.
  current_.reset();
  suggestions_.clear();
  ShowTable();
  TuneModel->clear();
  // The order must match StepTrace: PV on degrees, output on the percent axis, then the model
  // dashed on degrees.
  TuneChart->SetTraces({{"PV (°)", Qt::red},
                        {"Output (%)", Qt::blue, true},
                        {"Model (°)", Qt::darkGreen, false, true}});
  TuneStatus->setText("Reading the controller's method, output and settings");
  // Chart times count from here, in seconds from chartClock_, and not from the engine's elapsed
  // value.
  chartClock_.start();
  step_.Start({station, from, to, TuneLimit->value(), 3600, sampleSeconds_});
  EnableControls();
}

void TVQR5::Sampled(tuning::StepTestEngine::Phase phase, double pv, double elapsed) {
  const bool stepping = phase == tuning::StepTestEngine::Phase::Stepping;
  // The plotted output comes from the two fields, matched to the phase. It is not read back from
  // the controller.
  const double output = stepping ? TuneTo->value() : TuneFrom->value();
  const double t = static_cast<double>(chartClock_.elapsed()) / 1000;
  TuneChart->Append(PvTrace, {t, pv});
  TuneChart->Append(OutputTrace, {t, output});
  TuneStatus->setText(QString("%1 (PV %2 °, %3 s)")
                          .arg(stepping ? QString("Recording the response to %1 %").arg(output)
                                        : QString("Waiting for a steady PV at %1 %").arg(output))
                          .arg(pv, 0, 'f', 1)
                          .arg(elapsed, 0, 'f', 0));
}

void TVQR5::Ended(const tuning::StepTestEngine::Outcome& outcome) {
  using End = tuning::StepTestEngine::End;
  // The settings read at the start are kept even when the test fails, so the table still shows the
  // controller's row.
  current_ = outcome.pid;
  const QString restored = RestoredText(outcome.restored, "control method and output");
  // On failure suggestions_ stays cleared, so the table holds at most the controller's row.
  if (outcome.end != End::Done) {
    TuneStatus->setText(QString::fromStdString(outcome.reason) + restored);
  } else {
    ShowModel(outcome);
    const QString found = suggestions_.empty()
                              ? "no rule keeps the overshoot within 10 % on this model"
                              : "choose a row and Write it to the controller, then Verify";
    TuneStatus->setText((outcome.steady ? "Done: " : "Done (the PV had not settled): ") + found +
                        restored);
  }
  ShowTable();
  CloseWhenRestored();
}

void TVQR5::ShowModel(const tuning::StepTestEngine::Outcome& outcome) {
  const tuning::FopdtModel model = tuning::FitFopdt(outcome.samples);
  const double change = TuneTo->value() - TuneFrom->value();
  // A zero gain leaves suggestions_ empty and the model trace without points.
  if (model.gain == 0) return TuneModel->setText("The PV did not answer the step: no model.");
  TuneModel->setText(ModelText(model, change));
  // The third argument is the expected PV change. For example, gain 0.5 with a 40 % step gives 20
  // °.
  suggestions_ = tuning::SuggestSettings(model, TuneFrom->value(), model.gain * change);
  const std::vector<double> response =
      tuning::ModelResponse(model, SteadyStart(outcome.samples), outcome.samples);
  std::vector<QPointF> curve;
  for (size_t i = 0; i < response.size(); ++i)
    curve.emplace_back(outcome.samples[i].time, response[i]);
  TuneChart->SetTrace(ModelTrace, std::move(curve));
}

// The controller's settings as found at the test's start, then one row per rule offered.
void TVQR5::ShowTable() {
  // The table is rebuilt from scratch on each call.
  TuneTable->setRowCount(0);
  const auto addRow = [this](const QStringList& cells, bool selectable) {
    const int row = TuneTable->rowCount();
    TuneTable->insertRow(row);
    for (int column = 0; column < cells.size(); ++column) {
      auto* item = new QTableWidgetItem(cells[column]);
      // The controller's row is only enabled, not selectable, so it cannot be chosen for writing.
      if (!selectable) item->setFlags(Qt::ItemIsEnabled);
      TuneTable->setItem(row, column, item);
    }
  };
  if (current_)
    addRow(SettingsCells(QString("station %1 now").arg(station_), (*current_)[0], (*current_)[1],
                         (*current_)[2]),
           false);
  for (const tuning::Suggestion& s : suggestions_)
    addRow(SettingsCells(QString::fromStdString(s.rule), s.kp, s.ki, s.kd), true);
  // The first suggestion is preselected. That is row 1 when the controller's row sits above it.
  if (!suggestions_.empty()) TuneTable->selectRow(current_ ? 1 : 0);
}

}  // namespace vidava::tuner
