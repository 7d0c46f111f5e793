/*
 * Routes exceptions to the dialog service's error box, and the application object wraps Qt's event
 * delivery so a throwing handler ends with that box instead of ending the program.
 */
#include "ui/ErrorBox.h"

#include <stdexcept>

#include "ui/DialogService.h"

namespace vidava {

void ShowErrorBox(const std::exception& error, QWidget* parent) {
  // Without a parent, the box belongs to the active window.
  Dialogs().ShowError(parent ? parent : QApplication::activeWindow(),
                      QString::fromLocal8Bit(error.what()));
}

GuardedApplication::GuardedApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool GuardedApplication::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(error);
  } catch (...) {
    ShowErrorBox(std::runtime_error("Unknown error"));
  }
  // Reached only after a caught exception, so the event counts as not handled.
  return false;
}

}  // namespace vidava
