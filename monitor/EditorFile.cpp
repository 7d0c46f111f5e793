// Saving the parameter buffer to a file and opening one, due between two exchanges and run once
// the engine's step has returned, with its dialogs, the overwrite question and the progress
// display.
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <algorithm>

#include "monitor/ParamFileStore.h"
#include "monitor/ParameterEditor.h"
#include "ui/DialogService.h"

namespace vidava::monitor {
namespace {

const QString ParamFileFilter = "Text files (*.txt)|*.TXT";
const QString ParamFileExt = "txt";

}  // namespace

// The file work waits for the line to be free between two exchanges, and its dialogs for the
// step to return. A request stays until it is done (a failed save asks again at the next step),
// and the steps taken while its dialog is open do not queue it a second time.
void ParameterEditor::BetweenExchanges() {
  if (fileWorkQueued_ || !(state_.SaveRequested || state_.OpenRequested)) return;
  fileWorkQueued_ = true;
  afterStep_.Queue([this] {
    if (state_.SaveRequested) SaveToFile();
    if (state_.OpenRequested) OpenFromFile();
    fileWorkQueued_ = false;
  });
}

void ParameterEditor::SaveBtClick() {
  state_.SaveRequested = true;
}

void ParameterEditor::OpenBtClick() {
  state_.OpenRequested = true;
}

// The name of the file chosen, without its folder, kept as ParamFileName; empty when the
// dialog was cancelled.
QString ParameterEditor::NoteChosenFile(const QString& path) {
  if (path.isEmpty()) return {};
  const QString name = QFileInfo(path).fileName();
  state_.ParamFileName = name.toStdString();
  return name;
}

// The caption carries the file's name: the label grows to the left of the bar to show it whole.
void ParameterEditor::ShowFileProgress(const QString& caption) {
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

void ParameterEditor::SaveToFile() {
  EditorState& s = state_;
  const QString path = Dialogs().SaveFileName(&window_, ParamFileFilter, ParamFileExt);
  const QString name = NoteChosenFile(path);
  if (name.isEmpty() || (QFileInfo::exists(path) &&
                         !Dialogs().Confirm(&window_, "Over write File : " + name, "Confirm"))) {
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
    Dialogs().ShowError(&window_, error);
    return;
  }
  Dialogs().Message(&window_, "Write to file successed !", "Message");
  HideUploadProgress();
  s.SaveRequested = false;
}

void ParameterEditor::OpenFromFile() {
  EditorState& s = state_;
  const QString path = Dialogs().OpenFileName(&window_, ParamFileFilter, ParamFileExt);
  const QString name = NoteChosenFile(path);
  if (name.isEmpty()) {
    s.OpenRequested = false;
    return;
  }
  if (!QFileInfo(path).isFile()) {
    Dialogs().Message(&window_, "File not exist,Can not open file !", "Message");
    s.OpenRequested = false;
    return;
  }
  ShowFileProgress(OpenBt->text() + name);
  const ParamFileContent content = ReadParamFile(path, [this](int pairs) {
    UpLoadBar->setValue(std::min(pairs, ParamEntries - 1) * 100 / (ParamEntries - 1));
  });
  if (!content.error.isEmpty()) {
    HideUploadProgress();
    Dialogs().ShowError(&window_, content.error);
    return;
  }
  const ParamFileParser& parsed = content.parsed;
  // A pair that is not hex would reach the controllers as a made-up byte, and a short file
  // would leave entries of another controller behind: take nothing.
  if (!parsed.AllHex() || parsed.Pairs() < ParamPairs) {
    Dialogs().Message(&window_, "Error data length !", "Message");
    HideUploadProgress();
    s.OpenRequested = false;
    return;
  }
  // A longer file's first 257 pairs are the buffer and its layout marker.
  for (int n = 0; n < ParamEntries; ++n) s.ParamBuffer[n] = parsed.Values()[n];
  s.LayoutMarker = parsed.Values()[ParamEntries];
  Dialogs().Message(
      &window_, parsed.Pairs() == ParamPairs ? "Read files data complete !" : "Error data length !",
      "Message");
  HideUploadProgress();
  s.BufferValid = true;
  EnableBufferButtons();
  s.OpenRequested = false;
}

}  // namespace vidava::monitor
