#pragma once

#include <QString>

class QWidget;

namespace vidava {

// Every modal box and file dialog of the program goes through this, so window tests can
// answer them from a script instead of blocking on a real dialog.
class DialogService {
 public:
  virtual ~DialogService() = default;
  // A box with a single OK button ("Message", "Warning").
  virtual void Message(QWidget* parent, const QString& text, const QString& caption) = 0;
  // A box with OK and Cancel; true for OK.
  virtual bool Confirm(QWidget* parent, const QString& text, const QString& caption) = 0;
  // File dialogs; an empty result means the user cancelled.
  virtual QString OpenFileName(QWidget* parent, const QString& filter,
                               const QString& defaultExt) = 0;
  virtual QString SaveFileName(QWidget* parent, const QString& filter,
                               const QString& defaultExt) = 0;
  // The standard error box for an error that left an event handler.
  virtual void ShowError(QWidget* parent, const QString& text) = 0;
};

// A file dialog filter written as description|patterns pairs ("Text files (*.txt)|*.TXT") in
// Qt's form, with the patterns that the description shows and those after the bar:
// "Text files (*.txt *.TXT)".
QString QtNameFilter(const QString& filter);

// The program's service: real Qt dialogs unless a test installed its own.
DialogService& Dialogs();
// Installs a replacement (nullptr restores the Qt dialogs); the caller keeps ownership.
void SetDialogs(DialogService* service);

}  // namespace vidava
