// The password box behind the firmware caption: the access code that shows the factory
// controls, and the words that show and hide the debug panel.
#include <QLabel>
#include <QLineEdit>

#include "monitor/ClickPanel.h"
#include "monitor/ParameterEditor.h"
#include "monitor/PollEngine.h"

namespace vidava::monitor {
namespace {

constexpr const char* AccessCode = "QZW";
constexpr const char* DebugOn = "probe up";
constexpr const char* DebugOff = "probe out";

}  // namespace

void ParameterEditor::FWVersionDblClick() {
  PassLB->show();
  PassEdit->show();
  FWVersion->hide();
  PassEdit->setFocus();
}

void ParameterEditor::PassLBClick() {
  FWVersion->show();
  PassLB->hide();
  PassEdit->hide();
}

void ParameterEditor::PassEditChange() {
  const QString text = PassEdit->text();
  if (text == AccessCode) {
    AcceptCode(true);
    engine_.RequestReload();
  } else if (text == DebugOn || text == DebugOff) {
    emit debugShown(text == DebugOn);
  } else {
    AcceptCode(false);
    FactoryRule(false);
  }
}

// The factory phases are read only while the code stands.
void ParameterEditor::AcceptCode(bool accepted) {
  state_.CodeAccepted = accepted;
  engine_.SetFactoryReads(accepted);
}

}  // namespace vidava::monitor
