// Saving the parameter buffer to a file and opening one, run by the scheduler between two
// exchanges, with its dialogs, the overwrite question and the progress display.
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "monitor/ParamFileStore.h"
#include "monitor/VQRMON.h"
#include "ui/DialogService.h"

namespace vidava {
namespace {

const QString ParamFileFilter = "Text files (*.txt)|*.TXT";
const QString ParamFileExt = "txt";

}  // namespace

void TVQR2::SaveBtClick() {
  state_.SaveRequested = true;
}

void TVQR2::OpenBtClick() {
  state_.OpenRequested = true;
}

// The name of the file chosen, without its folder, kept as ParamFileName; empty when the
// dialog was cancelled.
QString TVQR2::NoteChosenFile(const QString& path) {
  if (path.isEmpty()) return {};
  const QString name = QFileInfo(path).fileName();
  state_.ParamFileName = name.toStdString();
  return name;
}

// The caption carries the file's name: the label grows to the left of the bar to show it whole.
void TVQR2::ShowFileProgress(const QString& caption) {
  const int right = UpLoadBar->x() - 2;
  const int needed = UpLoadLabel->fontMetrics().horizontalAdvance(caption) + 4;
  const int width = std::min(right, std::max(UpLoadLabel->width(), needed));
  UpLoadLabel->setGeometry(right - width, UpLoadLabel->y(), width, UpLoadLabel->height());
  UpLoadLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  UpLoadLabel->raise();
  UpLoadLabel->setText(caption);
  UpLoadLabel->show();
  UpLoadBar->show();
}

void TVQR2::SaveToFile() {
  TMonitorState& s = state_;
  const QString path = Dialogs().SaveFileName(this, ParamFileFilter, ParamFileExt);
  const QString name = NoteChosenFile(path);
  if (name.isEmpty() || (QFileInfo::exists(path) &&
                         !Dialogs().Confirm(this, "Over write File : " + name, "Confirm"))) {
    s.SaveRequested = false;
    return;
  }
  ShowFileProgress(SaveBt->text() + " " + name);
  const QString error = SaveParamFile(path, s.ParamBuffer, s.LayoutMarker, [this](int entry) {
    UpLoadBar->setValue(entry * 100 / (ParamEntries - 1));
  });
  if (!error.isEmpty()) {
    // The request stays: the dialog comes up again at the next step, for another name.
    HideUploadProgress();
    Dialogs().ShowError(this, error);
    return;
  }
  Dialogs().Message(this, "Write to file successed !", "Message");
  HideUploadProgress();
  s.SaveRequested = false;
}

void TVQR2::OpenFromFile() {
  TMonitorState& s = state_;
  const QString path = Dialogs().OpenFileName(this, ParamFileFilter, ParamFileExt);
  const QString name = NoteChosenFile(path);
  if (name.isEmpty()) {
    s.OpenRequested = false;
    return;
  }
  if (!QFileInfo(path).isFile()) {
    Dialogs().Message(this, "File not exist,Can not open file !", "Message");
    s.OpenRequested = false;
    return;
  }
  ShowFileProgress(OpenBt->text() + name);
  const ParamFileContent content = ReadParamFile(path, [this](int pairs) {
    UpLoadBar->setValue(std::min(pairs, ParamEntries - 1) * 100 / (ParamEntries - 1));
  });
  if (!content.error.isEmpty()) {
    HideUploadProgress();
    Dialogs().ShowError(this, content.error);
    return;
  }
  const ParamFileParser& parsed = content.parsed;
  // A pair that is not hex would reach the controllers as a made-up byte: take nothing.
  if (!parsed.AllHex()) {
    Dialogs().Message(this, "Error data length !", "Message");
    HideUploadProgress();
    s.OpenRequested = false;
    return;
  }
  StoreOpenedPairs(parsed);
  Dialogs().Message(
      this, parsed.Pairs() == ParamPairs ? "Read files data complete !" : "Error data length !",
      "Message");
  HideUploadProgress();
  s.BufferValid = true;
  hooks_->UploadComplete();
  s.OpenRequested = false;
}

// The pairs read replace the entries from the start; a short file leaves the rest, and the
// layout marker, as they were.
void TVQR2::StoreOpenedPairs(const ParamFileParser& parsed) {
  const int stored = std::min(parsed.Pairs(), ParamPairs);
  for (int n = 0; n < std::min(stored, ParamEntries); ++n)
    state_.ParamBuffer[n] = parsed.Values()[n];
  if (stored == ParamPairs) state_.LayoutMarker = parsed.Values()[ParamEntries];
}

}  // namespace vidava
