// The window's side of the record file: SaveBt arms saving, START creates the file, each
// good reply and each completed cycle fill it, STOP and the mode changes finish it.
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include "recorder/VQRREC.h"
#include "ui/DialogService.h"

namespace vidava::recorder {
void TVQR3::SaveBtClick() {
  SaveBt->setChecked(saving_.SaveBtClick(this));
}

void TVQR3::CreateRecordFile() {
  try {
    saving_.CreateRecordFile(this, SlotsFromOne(engine_.Addresses()), SampleTime->value());
  } catch (const std::exception& error) {
    SaveFailed(error);
  }
  SaveBt->setChecked(saving_.SaveArmed());
}

void TVQR3::AppendSampleFields(int slot, int pv, int sv) {
  if (saving_.RecordFileOpen()) saving_.AppendSampleFields(slot, pv, sv);
}

void TVQR3::WriteRecordLine() {
  if (!saving_.RecordFileOpen()) return;
  try {
    saving_.WriteRecordLine(QTime::currentTime().msecsSinceStartOfDay() / 1000);
  } catch (const std::exception& error) {
    // Shown once the cycle is complete: a modal box here would let the next cycle run inside
    // this one.
    const QString text = QString::fromLocal8Bit(error.what());
    QTimer::singleShot(0, this, [this, text] { Dialogs().ShowError(this, text); });
    StopSaving();
  }
}

void TVQR3::FinishRecordFile() {
  if (!saving_.RecordFileOpen()) return;
  try {
    saving_.FinishRecordFile();
  } catch (const std::exception& error) {
    SaveFailed(error);
  }
}

// A file that cannot be created or written: the recording goes on without it, as when the
// overwrite question is declined, rather than stopping half-way through START or a cycle.
void TVQR3::SaveFailed(const std::exception& error) {
  StopSaving();
  Dialogs().ShowError(this, QString::fromLocal8Bit(error.what()));
}

void TVQR3::StopSaving() {
  saving_.Disarm();
  SaveBt->setChecked(false);
}

}  // namespace vidava::recorder
