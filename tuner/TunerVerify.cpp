// Verify in the Tuning window: a set-value step on the chart, and its figures beside those of
// the verify before it.
#include <QDateTime>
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

// These indices match the order of the traces set in TuneVerifyBtClick.
enum VerifyTrace { PvTrace, SvTrace };

}  // namespace

void TVQR5::TuneVerifyBtClick() {
  if (Busy()) return;
  const double step = TuneVerifyStep->value();
  // A zero step is refused before the question is asked.
  if (step == 0) return TuneStatus->setText("Give the verify step a size.");
  const int station = TuneAddr->value();
  const QString question =
      QString(
          "Station %1: its set value will be changed by %2 ° in PID mode, and put back once "
          "the PV has settled (or on STOP); its control method is put back too.")
          .arg(station)
          .arg(step);
  if (!Dialogs().Confirm(this, question, "Verify")) return;
  if (!link_->Open() && !OpenPort()) return;
  // There is no percent trace here; both PV and SV use the degrees axis.
  TuneChart->SetTraces({{"PV (°)", Qt::red}, {"SV (°)", Qt::darkGreen}});
  TuneStatus->setText("Reading the controller's method and set value");
  chartClock_.start();
  verify_.Start({station, step, 3600, sampleSeconds_});
  EnableControls();
}

void TVQR5::Sampled(double pv, double sv, double elapsed) {
  const double t = static_cast<double>(chartClock_.elapsed()) / 1000;
  TuneChart->Append(PvTrace, {t, pv});
  TuneChart->Append(SvTrace, {t, sv});
  TuneStatus->setText(QString("Verify: waiting for the PV to settle at %1 ° (PV %2 °, %3 s)")
                          .arg(sv, 0, 'f', 1)
                          .arg(pv, 0, 'f', 1)
                          .arg(std::max(0.0, elapsed), 0, 'f', 0));
}

void TVQR5::Ended(const tuning::VerifyEngine::Outcome& outcome) {
  using End = tuning::VerifyEngine::End;
  const QString restored = outcome.restored ? "; set value and control method restored"
                                            : "; set value and method could NOT be restored";
  // Figures are kept even when the verify did not finish, if the engine gave them. Such a row is
  // marked "(stopped)".
  if (outcome.metrics) {
    QString what = QString("station %1 at %2")
                       .arg(TuneAddr->value())
                       .arg(QDateTime::currentDateTime().toString("HH:mm:ss"));
    if (outcome.end != End::Done) what += " (stopped)";
    verified_.push_back({what, outcome.metrics});
    // At most two verifies are kept. The oldest is dropped, leaving "previous" and "latest".
    if (verified_.size() > 2) verified_.erase(verified_.begin());
    ShowResults();
  }
  // When the verify did not end as Done, the status shows the engine's own reason.
  TuneStatus->setText((outcome.end == End::Done
                           ? QString(outcome.steady ? "Verify done" : "Verify done (not settled)")
                           : QString::fromStdString(outcome.reason)) +
                      restored);
  CloseWhenRestored();
}

void TVQR5::ShowResults() {
  TuneResult->setRowCount(0);
  // Rows follow verified_ oldest first, and only the last row is labelled "latest".
  for (size_t i = 0; i < verified_.size(); ++i) {
    const bool latest = i + 1 == verified_.size();
    const QStringList cells =
        QStringList{(latest ? "latest: " : "previous: ") + verified_[i].what} +
        MetricsCells(verified_[i].metrics);
    TuneResult->insertRow(static_cast<int>(i));
    for (int column = 0; column < cells.size(); ++column)
      TuneResult->setItem(static_cast<int>(i), column, new QTableWidgetItem(cells[column]));
  }
}

}  // namespace vidava::tuner
