#include "app/Application.h"

#include <QApplication>
#include <QFont>

#include "serial/ISerialLink.h"

namespace vidava {

namespace {

// The design-time line values of each window's link; the tools overwrite the line settings
// before every opening, so only AutoOpen matters when running.
std::unique_ptr<ISerialLink> DesignLink(const LinkFactory& newLink, uint16_t stopBits,
                                        bool autoOpen) {
  auto link = newLink();
  link->SetComNumber(1);
  link->SetBaud(9600);
  link->SetParity(TParity::pEven);
  link->SetDataBits(7);
  link->SetStopBits(stopBits);
  link->SetAutoOpen(autoOpen);
  return link;
}

}  // namespace

void SetUpApplicationLook() {
  // The application name, not a display name: platforms append a display name to every
  // window's caption. The name still titles the task bar entry and untitled message boxes.
  QApplication::setApplicationName("VQR Communication Program");
  QFont font("Sans Serif", 8);
  font.setStyleHint(QFont::SansSerif);
  QApplication::setFont(font);
}

std::unique_ptr<Application> CreateWindows(const LinkFactory& newLink) {
  auto app = std::make_unique<Application>();
  app->TVQR0 = std::make_unique<vidava::TVQR0>(DesignLink(newLink, 1, true));
  app->TVQR1 = std::make_unique<vidava::TVQR1>(app->TVQR0.get());
  app->TVQR2 = std::make_unique<monitor::TVQR2>(*app->TVQR1, DesignLink(newLink, 0, false));
  app->TVQR4 = std::make_unique<vidava::TVQR4>(app->TVQR0.get());
  app->TVQR3 = std::make_unique<recorder::TVQR3>(*app->TVQR1, DesignLink(newLink, 1, true));
  app->TVQR1->SetScanLink(DesignLink(newLink, 1, true));
  app->TVQR5 = std::make_unique<tuner::TVQR5>(*app->TVQR1, DesignLink(newLink, 1, false));
  app->TVQR0->SetToolWindows(
      {app->TVQR1.get(), app->TVQR2.get(), app->TVQR4.get(), app->TVQR3.get(), app->TVQR5.get()});
  return app;
}

}  // namespace vidava
