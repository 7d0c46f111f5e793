#pragma once

#include <QApplication>
#include <exception>

namespace vidava {

// The standard error box: shows the text of an error that ended an event handler.
void ShowErrorBox(const std::exception& error, QWidget* parent = nullptr);

// The program's application object. An exception that leaves an event handler ends only that
// handler: its text goes to the error box and the event loop carries on.
class GuardedApplication : public QApplication {
 public:
  GuardedApplication(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

}  // namespace vidava
