#pragma once

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLineEdit>

#include "tester/CommandBox.h"
#include "tester/TesterPanel.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedLink.h"
#include "ui/LineSettings.h"

namespace vidava::testing {

// A tester panel on a scripted link whose events reach the panel as the main window's do.
class TesterFixture : public ::testing::Test {
 protected:
  TesterFixture() {
    link.SetOnTrigger([this](ISerialLink* cp, uint16_t msg, uint16_t handle, uint16_t data) {
      panel.SerialLink1Trigger(cp, msg, handle, data);
    });
  }

  void Open(const LineChoice& choice = {}) {
    panel.show();
    panel.OpenTester(choice);
  }

  // Fills the four fields as a user would; command -1 leaves the list untouched.
  void Compose(const QString& address, int command, const QString& reg, const QString& data) {
    panel.SCOMAddr->setText(address);
    if (command >= 0) panel.SCmdBox->setCurrentIndex(command);
    panel.SFunc->setText(reg);
    panel.SDataLen->setText(data);
  }

  // Composes :010347000002B3, opens the port and sends it.
  void SendReadRequest() {
    Open();
    Compose("1", 0, "4700", "2");
    panel.SendBtClick();
  }

  QString Received() const { return panel.RcvEdit->text(); }

  ScriptedLink link;
  ScriptedDialogs dialogs;
  tester::TesterPanel panel{link};
};

}  // namespace vidava::testing
