#pragma once

#include <QString>
#include <array>

#include "recording/RecordFileWriter.h"

class QWidget;

namespace vidava::recorder {

// Saving recordings to a chosen file: arming with SaveBt, the overwrite questions, and the
// file of the recording in progress. The file is always reached by the full path the dialog
// returned, whatever the working directory.
class RecordSaving {
 public:
  // SaveBt pressed: disarms when armed, otherwise lets the user choose a file (asking before
  // an existing one is overwritten). Returns whether saving is armed now.
  bool SaveBtClick(QWidget* parent);
  // START: creates the file unless it is open already; a file that an earlier recording
  // wrote is overwritten only after the user agrees, otherwise saving is disarmed.
  void CreateRecordFile(QWidget* parent, const std::array<int, TraceSlots>& TraceAddress,
                        int SampleSeconds);
  // Mode changes: no more saving until a file is chosen again.
  void Disarm() { SaveArmed_ = false; }

  bool SaveArmed() const { return SaveArmed_; }
  bool RecordFileOpen() const { return writer_.RecordFileOpen(); }
  // Each good reply, each completed cycle (stamped with the time of day), and STOP.
  void AppendSampleFields(int slot, int pv, int sv) { writer_.AppendSampleFields(slot, pv, sv); }
  void WriteRecordLine(int secondsOfDay) { writer_.WriteRecordLine(secondsOfDay); }
  void FinishRecordFile() { writer_.FinishRecordFile(); }

 private:
  bool ConfirmOverwrite(QWidget* parent) const;

  QString path_;
  bool SaveArmed_ = false;
  bool FileAlreadyWritten = false;
  RecordFileWriter writer_;
};

// The file dialogs' filter for record files.
extern const QString RecordFileFilter;

}  // namespace vidava::recorder
