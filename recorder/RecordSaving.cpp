/*
 * Saving moves through two steps: SaveBtClick arms it once the user has chosen a path and accepted
 * any overwrite, and CreateRecordFile then creates that file at START. It asks again only when an
 * earlier recording already wrote the same path.
 */
#include "recorder/RecordSaving.h"

#include <QFileInfo>

#include "ui/DialogService.h"

namespace vidava::recorder {

const QString RecordFileFilter = "Text files (*.txt *.TXT)";

bool RecordSaving::SaveBtClick(QWidget* parent) {
  // A second press while armed only disarms, without showing a dialog.
  if (SaveArmed_) {
    SaveArmed_ = false;
    return false;
  }
  const QString chosen = Dialogs().SaveFileName(parent, RecordFileFilter, "txt");
  if (chosen.isEmpty()) return false;
  path_ = chosen;
  if (QFileInfo::exists(path_) && !ConfirmOverwrite(parent)) return false;
  SaveArmed_ = true;
  // A freshly chosen path has not been written yet, so the next START creates it without a second
  // question.
  FileAlreadyWritten = false;
  return true;
}

void RecordSaving::CreateRecordFile(QWidget* parent,
                                    const std::array<int, TraceSlots>& TraceAddress,
                                    int SampleSeconds) {
  if (!SaveArmed_ || RecordFileOpen()) return;
  if (FileAlreadyWritten && !ConfirmOverwrite(parent)) {
    SaveArmed_ = false;
    return;
  }
  writer_.Create(path_.toStdString(), TraceAddress, SampleSeconds);
  FileAlreadyWritten = true;
}

bool RecordSaving::ConfirmOverwrite(QWidget* parent) const {
  return Dialogs().Confirm(parent, "Over write File : " + QFileInfo(path_).fileName(), "Confirm");
}

}  // namespace vidava::recorder
