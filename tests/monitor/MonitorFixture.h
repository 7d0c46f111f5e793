/*
 * Builds and shows a TVQR2 window on a ScriptedLink, then puts a FakeController on that same link.
 * Tests drive the window's slots through Connect and Cancel and read the poll engine, the
 * parameter editor and the slots' texts back through the accessors. The window owns the link, and
 * the fixture keeps only a raw pointer to it, which is usable while window lives.
 */
#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>
#include <QTimer>

#include "monitor/PanelImage.h"
#include "monitor/ParameterEditor.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"
#include "protocol/RegisterMap.h"
#include "tests/support/FakeController.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedLink.h"

namespace vidava::testing {

using namespace vidava::monitor;

// A shown Monitor on a scripted line with fake controllers behind it.
class MonitorFixture : public ::testing::Test {
 protected:
  // The raw pointer is taken before the unique_ptr moves into the window, and the bus is built
  // only after that, on the same link. Members are destroyed in reverse order, so bus goes before
  // window and the link it owns.
  MonitorFixture() {
    auto owned = std::make_unique<ScriptedLink>();
    link = owned.get();
    window = std::make_unique<TVQR2>(settings, std::move(owned));
    bus = std::make_unique<FakeController>(*link);
    window->show();
  }

  // Types the address into slot n and presses its Connect button.
  void Connect(int slot, int address) {
    window->ComAddr[slot]->setValue(address);
    window->RunStopBtClick(slot);
  }
  void Cancel(int slot) { window->RunStopBtClick(slot + SlotCount); }
  const PollEngine& engine() const { return window->Engine(); }
  const ParameterEditor& editor() const { return window->Editor(); }
  bool downloading() const {
    return engine().Running() == Transfer::Downloading ||
           engine().Running() == Transfer::Broadcasting;
  }
  const LineExchange& exchange() const { return window->Engine().Exchange(); }
  QString PV(int slot) const { return window->EditP[slot]->text(); }
  QString SV(int slot) const { return window->EditS[slot]->text(); }

  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  ScriptedLink* link = nullptr;
  std::unique_ptr<TVQR2> window;
  std::unique_ptr<FakeController> bus;
};

}  // namespace vidava::testing
