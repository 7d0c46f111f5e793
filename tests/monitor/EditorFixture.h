#pragma once

#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>

#include "monitor/ClickPanel.h"
#include "protocol/Frame.h"
#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {

// Slot 1 connected to station 1 with its editor shown after the first parameter pass.
class EditorFixture : public MonitorFixture {
 protected:
  // Registers besides FakeController's defaults; the station accepts writes unless told.
  void Start(int firmwareWord = 0x120, const std::map<int, uint16_t>& words = {}) {
    bus->AddStation(1, firmwareWord);
    bus->registers[1][reg::ControlBits] = 0x000B;
    for (const auto& [r, w] : words) bus->registers[1][r] = w;
    Connect(1, 1);
    bus->Run(FirstPass);
  }
  // Answers the 472F reads of a running upload with index(k) in the high byte of reply k.
  void AnswerUpload(const std::function<int(int)>& index, const std::function<int(int)>& value) {
    for (int k = 0; k < 256; ++k) {
      ASSERT_EQ(FakeController::Describe(bus->TakeRequest()), "01:472F/1") << k;
      link->Deliver(FakeController::ReadReply(1, {uint16_t(index(k) << 8 | value(k))}));
    }
  }
  // Load to Buffer from station 1, every memory cell k holding value(k).
  void Upload(const std::function<int(int)>& value) {
    window->Editor().LoadBtClick();
    bus->AnswerNext();  // the poll already on the line
    ASSERT_EQ(bus->AnswerNext(), "01:W471B");
    AnswerUpload([](int k) { return k; }, value);
  }
  // Runs the queued calls (message boxes shown after a reply handler returned).
  static void Settle() { QCoreApplication::processEvents(); }

  static constexpr int FirstPass = 13;  // identification, one status sweep, phases 4 to 11
};

}  // namespace vidava::testing
