#pragma once

#include <QString>
#include <deque>
#include <functional>
#include <vector>

#include "ui/DialogService.h"
#include "ui/LineSettings.h"

namespace vidava::testing {

// Records every box the program shows and answers questions and file dialogs from queues.
// Installs itself as the program's dialog service for its lifetime.
class ScriptedDialogs : public DialogService {
 public:
  struct Shown {
    QString kind;  // "Message", "Confirm", "Open", "Save", "Error"
    QString text;
    QString caption;
  };

  ScriptedDialogs();
  ~ScriptedDialogs() override;

  std::vector<Shown> shown;
  std::deque<bool> confirmAnswers;  // empty: Confirm answers true
  std::deque<QString> fileAnswers;  // empty: file dialogs answer "" (cancelled)
  // Runs while a file dialog is open, as the user's other events would.
  std::function<void()> whileFileDialogOpen;

  void Message(QWidget* parent, const QString& text, const QString& caption) override;
  bool Confirm(QWidget* parent, const QString& text, const QString& caption) override;
  QString OpenFileName(QWidget* parent, const QString& filter, const QString& defaultExt) override;
  QString SaveFileName(QWidget* parent, const QString& filter, const QString& defaultExt) override;
  void ShowError(QWidget* parent, const QString& text) override;

 private:
  QString NextFile();
};

// Line settings fixed by the test.
class FixedLineSettings : public ILineSettings {
 public:
  LineChoice choice;
  LineChoice Choice() const override { return choice; }
};

}  // namespace vidava::testing
