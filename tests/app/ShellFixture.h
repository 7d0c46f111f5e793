#pragma once

#include <vector>

#include "app/Application.h"
#include "tests/app/TempWorkDir.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedLink.h"

namespace vidava::testing {

// The program's five windows on scripted links, in an empty working directory.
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

  std::vector<ScriptedLink*> links;  // in the order the windows asked for them
  ScriptedDialogs dialogs;
  std::unique_ptr<Application> app;
};

}  // namespace vidava::testing
