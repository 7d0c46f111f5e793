#pragma once

#include <pty.h>
#include <unistd.h>

#include <cstdlib>
#include <vector>

#include "app/Application.h"
#include "serial/TSerialLink.h"
#include "tests/app/TempWorkDir.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedLink.h"

namespace vidava::testing {

// The program's six windows on scripted links, in an empty working directory.
class ShellFixture : public TempWorkDir {
 protected:
  void SetUp() override {
    TempWorkDir::SetUp();
    app = CreateWindows([this] {
      auto link = std::make_unique<ScriptedLink>();
      links.push_back(link.get());
      return link;
    });
  }

  ScriptedLink& TesterLink() { return *links.at(0); }
  ScriptedLink& MonitorLink() { return *links.at(1); }
  ScriptedLink& RecorderLink() { return *links.at(2); }
  ScriptedLink& TuningLink() { return *links.at(4); }  // after the settings dialog's scan

  std::vector<ScriptedLink*> links;  // in the order the windows asked for them
  ScriptedDialogs dialogs;
  std::unique_ptr<Application> app;
};

// The six windows on real serial links, COM1 mapped to a pseudo-terminal.
class PtyShellFixture : public TempWorkDir {
 protected:
  void SetUp() override {
    TempWorkDir::SetUp();
    char name[256] = {};
    ASSERT_EQ(openpty(&master_, &slave_, name, nullptr, nullptr), 0);
    setenv("VIDAVA_COM1", name, 1);
    app = CreateWindows([] { return std::make_unique<TSerialLink>(); });
  }
  void TearDown() override {
    app.reset();  // closes the ports before the terminal goes
    unsetenv("VIDAVA_COM1");
    ::close(slave_);
    ::close(master_);
    TempWorkDir::TearDown();
  }

  ScriptedDialogs dialogs;
  std::unique_ptr<Application> app;

 private:
  int master_ = -1;
  int slave_ = -1;
};

}  // namespace vidava::testing
