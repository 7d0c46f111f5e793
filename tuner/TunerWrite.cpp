// Writing the chosen row of suggestions to the controller, each register checked by its echo.
#include <QDoubleSpinBox>
#include <QLabel>
#include <QSpinBox>
#include <QTableWidget>

#include "protocol/RegisterMap.h"
#include "serial/ISerialLink.h"
#include "tuner/VQRTUNE.h"
#include "ui/DialogService.h"

namespace vidava::tuner {

void TVQR5::TuneWriteBtClick() {
  // The first table row shows the settings read at the test's start whenever current_ is known, so
  // the suggestion index is the row minus one; for example, row 3 picks suggestions_[2].
  const int index = TuneTable->currentRow() - (current_ ? 1 : 0);
  // Nothing is written while any engine runs or before a test has read the current settings. No
  // selection gives row -1, which fails the range check here.
  if (Busy() || !current_ || index < 0 || index >= static_cast<int>(suggestions_.size()))
    return Dialogs().Message(this, "Choose a rule's row in the table first.", "Message");
  const tuning::Suggestion& s = suggestions_[index];
  const QString question =
      QString(
          "Write the %1 settings to station %2: KP = %3, KI = %4, KD = %5 (now %6, %7, %8)? "
          "Each write is checked by the controller's echo; if one fails, those already "
          "written are put back.")
          .arg(QString::fromStdString(s.rule))
          .arg(station_)
          .arg(s.kp)
          .arg(s.ki)
          .arg(s.kd)
          .arg((*current_)[0])
          .arg((*current_)[1])
          .arg((*current_)[2]);
  if (!Dialogs().Confirm(this, question, "Write to controller")) return;
  // A port that is already open is used as it is. Otherwise OpenPort also marks it opened for
  // every engine's exchange. If it cannot open, nothing is started and writing_ stays empty.
  if (!link_->Open() && !OpenPort()) return;
  // Kept until Ended so the status can name the rule; it is reset there on either outcome.
  writing_ = s;
  TuneStatus->setText(QString("Writing KP, KI and KD to station %1").arg(station_));
  // Each item carries the value read at the test's start as its former value, so a failure puts
  // back exactly what the controller held, in reverse order of writing.
  write_.Start(station_, {{reg::KP, "KP", s.kp, (*current_)[0]},
                          {reg::KI, "KI", s.ki, (*current_)[1]},
                          {reg::KD, "KD", s.kd, (*current_)[2]}});
  // Comes after Start, so Busy() sees the write and disables START, Write and Verify.
  EnableControls();
}

void TVQR5::Ended(const tuning::SettingsWrite::Outcome& outcome) {
  if (outcome.done) {
    // current_ takes the written values only on success, so later writes restore to what the
    // controller now holds.
    current_ = {writing_->kp, writing_->ki, writing_->kd};
    TuneStatus->setText(QString("Station %1 now has KP %2, KI %3, KD %4 (%5); Verify shows how "
                                "the loop answers.")
                            .arg(station_)
                            .arg(writing_->kp)
                            .arg(writing_->ki)
                            .arg(writing_->kd)
                            .arg(QString::fromStdString(writing_->rule)));
    ShowTable();
  } else {
    const QString text =
        QString::fromStdString(outcome.reason) +
        (outcome.restored ? ". The settings written before it were put back."
                          : ". The settings written before it could NOT all be put back: check "
                            "KP, KI and KD in the Monitor.");
    TuneStatus->setText(text);
    Dialogs().Message(this, text, "Warning");
  }
  writing_.reset();
  // Controls come back, and a close that closeEvent deferred while busy is completed here.
  CloseWhenRestored();
}

}  // namespace vidava::tuner
