/*
 * Stands in for the program's dialog service during a test: the constructor installs it through
 * SetDialogs and the destructor removes it. Each box is appended to shown with its kind, and
 * Confirm and the file dialogs take answers from the front of their queues.
 */
#include "tests/support/ScriptedDialogs.h"

namespace vidava::testing {

ScriptedDialogs::ScriptedDialogs() {
  SetDialogs(this);
}

ScriptedDialogs::~ScriptedDialogs() {
  SetDialogs(nullptr);
}

void ScriptedDialogs::Message(QWidget*, const QString& text, const QString& caption) {
  shown.push_back({"Message", text, caption});
}

bool ScriptedDialogs::Confirm(QWidget*, const QString& text, const QString& caption) {
  shown.push_back({"Confirm", text, caption});
  if (confirmAnswers.empty()) return true;
  const bool answer = confirmAnswers.front();
  confirmAnswers.pop_front();
  return answer;
}

QString ScriptedDialogs::NextFile() {
  // The hook runs before an answer is taken, so it can push onto fileAnswers and have that name
  // returned by this same call.
  if (whileFileDialogOpen) whileFileDialogOpen();
  if (fileAnswers.empty()) return {};
  QString answer = fileAnswers.front();
  fileAnswers.pop_front();
  return answer;
}

QString ScriptedDialogs::OpenFileName(QWidget*, const QString& filter, const QString&) {
  shown.push_back({"Open", filter, {}});
  return NextFile();
}

QString ScriptedDialogs::SaveFileName(QWidget*, const QString& filter, const QString&) {
  shown.push_back({"Save", filter, {}});
  return NextFile();
}

void ScriptedDialogs::ShowError(QWidget*, const QString& text) {
  shown.push_back({"Error", text, {}});
}

}  // namespace vidava::testing
