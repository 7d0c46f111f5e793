// The program VIDAVA: creates its windows once and runs until the user exits.
#include <QScreen>

#include "app/Application.h"
#include "ui/ErrorBox.h"
#include "serial/TSerialLink.h"

int main(int argc, char** argv) {
  vidava::GuardedApplication app(argc, argv);
  vidava::SetUpApplicationLook();
  const auto windows =
      vidava::CreateWindows([] { return std::make_unique<vidava::TSerialLink>(); });
  // Fill the screen even where no window manager honours the maximised state.
  windows->TVQR0->setGeometry(windows->TVQR0->screen()->availableGeometry());
  windows->TVQR0->showMaximized();
  return app.exec();
}
