// The password box behind the firmware caption: the access code that shows the factory
// controls, and the words that show and hide the debug panel.
#include <QLabel>
#include <QLineEdit>

#include "monitor/ClickPanel.h"
#include "monitor/VQRMON.h"

namespace vidava {
namespace {

constexpr const char* AccessCode = "QZW";
constexpr const char* DebugOn = "probe up";
constexpr const char* DebugOff = "probe out";

}  // namespace

void TVQR2::FWVersionDblClick() {
  PassLB->show();
  PassEdit->show();
  FWVersion->hide();
  PassEdit->setFocus();
}

void TVQR2::PassLBClick() {
  FWVersion->show();
  PassLB->hide();
  PassEdit->hide();
}

void TVQR2::PassEditChange() {
  const QString text = PassEdit->text();
  if (text == AccessCode) {
    state_.CodeAccepted = true;
    state_.ReloadRequested = true;
  } else if (text == DebugOn || text == DebugOff) {
    DebugMess->setVisible(text == DebugOn);
    ErrMess->setVisible(text == DebugOn);
  } else {
    state_.CodeAccepted = false;
    FactoryRule(false);
  }
}

}  // namespace vidava
