/*
 * Builds a shown Monitor window (TVQR2) on a real TSerialLink to the simulated bus, and gives
 * tests helpers that drive the window and read both the window and the simulated controllers.
 * SetUp hands the link to the window and then shows it before opening the port. TearDown closes
 * and destroys the window before the base fixture tears the bus down. Peek reads a station's
 * register straight from the simulator, so a test can compare what the window shows against the
 * controller's memory.
 */
#pragma once

#include <QLineEdit>
#include <QSpinBox>

#include "monitor/ParameterEditor.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"
#include "protocol/RegisterMap.h"
#include "serial/TSerialLink.h"
#include "tests/e2e/SimFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace vidava::e2e {

using namespace vidava::monitor;

// A shown Monitor on the real link to the simulated bus.
class MonitorOnSimFixture : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    auto link = std::make_unique<TSerialLink>();
    // The window owns the link after the move, so link_ is a non-owning pointer that is valid only
    // while window_ lives.
    link_ = link.get();
    window_ = std::make_unique<TVQR2>(settings_, std::move(link));
    window_->show();
    ASSERT_TRUE(link_->Open()) << Device();
  }
  void TearDown() override {
    window_->close();
    window_.reset();
    SimFixture::TearDown();
  }

  void Connect(int slot, int address) {
    window_->ComAddr[slot]->setValue(address);
    window_->RunStopBtClick(slot);
  }
  uint16_t Peek(int address, int reg) {
    return Bus().With(address, [reg](sim::Station& s) { return s.Peek(reg); });
  }
  // True once both slots show what their controllers hold.
  bool Shows(int slot, int address, bool decimal) {
    return window_->EditP[slot]->text().toStdString() ==
               FormatSlotValue(Peek(address, reg::PV), decimal) &&
           window_->EditS[slot]->text().toStdString() ==
               FormatSlotValue(Peek(address, reg::SV), decimal) &&
           window_->CDEG[slot]->BrushColor() ==
               StatusLampColors(Peek(address, reg::StatusLamps))[4];
  }

  const PollEngine& engine() const { return window_->Engine(); }
  const ParameterEditor& editor() const { return window_->Editor(); }
  bool downloading() const {
    return engine().Running() == Transfer::Downloading ||
           engine().Running() == Transfer::Broadcasting;
  }
  const LineExchange& exchange() const { return window_->Engine().Exchange(); }

  testing::ScriptedDialogs dialogs_;
  testing::FixedLineSettings settings_;
  TSerialLink* link_ = nullptr;
  std::unique_ptr<TVQR2> window_;
};

}  // namespace vidava::e2e
