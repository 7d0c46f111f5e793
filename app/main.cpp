// The program VIDAVA: creates its windows once and runs until the user exits.
#include <QScreen>

#include "app/Application.h"
#include "serial/TSerialLink.h"
#include "ui/ErrorBox.h"
#include "ui/PortChooser.h"

int main(int argc, char** argv) {
  vidava::GuardedApplication app(argc, argv);
  vidava::SetUpApplicationLook();
  const auto windows = vidava::CreateWindows([] {
    auto link = std::make_unique<vidava::TSerialLink>();
    link->SetPortChooser(vidava::ShowPortChooser);
    return link;
  });
  // Fill the screen even where no window manager honours the maximised state.
  windows->TVQR0->setGeometry(windows->TVQR0->screen()->availableGeometry());
  windows->TVQR0->showMaximized();
  return app.exec();
}
