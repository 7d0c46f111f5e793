#pragma once

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QToolButton>
#include <initializer_list>

#include "protocol/RegisterMap.h"
#include "recorder/VQRREC.h"
#include "tests/support/FakeController.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedLink.h"
#include "ui/ColourPanel.h"

namespace vidava::testing {

using namespace vidava::recorder;

// A shown Recorder on a scripted line with fake controllers behind it.
class RecorderFixture : public ::testing::Test {
 protected:
  RecorderFixture() {
    auto owned = std::make_unique<ScriptedLink>();
    link = owned.get();
    window = std::make_unique<TVQR3>(settings, std::move(owned));
    bus = std::make_unique<FakeController>(*link);
    window->show();
  }

  // Sets the eight address boxes, slot 1 first.
  void SetAddresses(std::initializer_list<int> addresses) {
    int slot = 1;
    for (int a : addresses) window->ComAddr[slot++]->setValue(a);
    for (; slot <= TraceSlots; ++slot) window->ComAddr[slot]->setValue(0);
  }
  // A station answering PV and SV.
  void AddStation(int address, int pv, int sv = 300) {
    bus->registers[address] = {{reg::PV, uint16_t(pv)}, {reg::SV, uint16_t(sv)}};
  }
  void Start() {
    ASSERT_FALSE(window->RecRunning());
    window->StartBtClick();
  }
  // Answers frames until the engine stops asking; returns the stations asked, e.g. "01 03".
  std::string RunCycle() {
    std::string asked;
    for (const std::string& one : bus->Run(64))
      asked += (asked.empty() ? "" : " ") + one.substr(0, 2);
    return asked;
  }
  // The sample timer's tick, then the cycle it starts.
  std::string Tick() {
    window->Timer1Timer();
    return RunCycle();
  }
  QColor BoxColor(int slot) const { return window->AddressBoxColor(slot); }
  QColor Background() const { return window->BackGndP->Colour(); }
  int LossMessages() const {
    int n = 0;
    for (const auto& box : dialogs.shown)
      n += box.text == "One of VQR device loss connection !" && box.caption == "Message";
    return n;
  }

  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  ScriptedLink* link = nullptr;
  std::unique_ptr<TVQR3> window;
  std::unique_ptr<FakeController> bus;
};

}  // namespace vidava::testing
