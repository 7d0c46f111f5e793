// Selecting, connecting, cancelling; the window's reset; the port that cannot be opened.
#include <QCoreApplication>

#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

// Slots 1, 2 and 3 connected to stations 1, 2, 3 and all active.
class ThreeSlots : public MonitorFixture {
 protected:
  void SetUp() override {
    for (int n = 1; n <= 3; ++n) {
      bus->AddStation(n, 0x120);
      Connect(n, n);
    }
    bus->Run(5 + 15);
    ASSERT_TRUE(engine().Active(3));
  }
  int RingLeft() const { return window->SelPanel->x(); }
  // The parameter reads among the next two sweeps' requests.
  std::vector<std::string> ParameterReads() {
    std::vector<std::string> reads;
    for (const std::string& asked : bus->Run(20))
      if (asked.substr(2) == ":4702/3") reads.push_back(asked);
    return reads;
  }
  int RingLeftOf(int slot) const { return window->Image[slot]->x() - 23; }
};

TEST_F(ThreeSlots, SelectingMovesTheRingAndReloadsThatSlot) {
  bus->Run(15);  // the pass over slot 1's parameters asked for by the connect
  window->Image1Click(3);
  EXPECT_EQ(engine().SelectedSlot(), 3);
  EXPECT_EQ(RingLeft(), RingLeftOf(3));
  EXPECT_EQ(window->SelPanel->PenColor(), colors::Lime);
  EXPECT_EQ(ParameterReads(), std::vector<std::string>{"03:4702/3"});
}

TEST_F(ThreeSlots, ClickOnTheSelectedOrAnInactiveSlotChangesNothing) {
  bus->Run(15);  // the pass over slot 1's parameters asked for by the connect
  ASSERT_TRUE(ParameterReads().empty());
  for (int slot : {1, 4}) {
    window->Image1Click(slot);
    EXPECT_EQ(engine().SelectedSlot(), 1);
    EXPECT_EQ(RingLeft(), RingLeftOf(1));
    EXPECT_TRUE(ParameterReads().empty());
  }
}

TEST_F(ThreeSlots, CancellingTheSelectedSlotMovesTheRingToTheLowestActive) {
  window->Image1Click(3);
  Cancel(3);
  EXPECT_EQ(engine().SelectedSlot(), 1);
  EXPECT_EQ(RingLeft(), RingLeftOf(1));
  Cancel(1);
  EXPECT_EQ(engine().SelectedSlot(), 2);
  EXPECT_EQ(RingLeft(), RingLeftOf(2));
  EXPECT_EQ(window->RunLED[1]->BrushColor(), colors::Grey);
  EXPECT_TRUE(PV(1).isEmpty());
}

TEST_F(MonitorFixture, CancellingTheLastSlotGoesIdleAndConnectStartsOver) {
  bus->AddStation(1, 0x120);
  Connect(1, 1);
  bus->Run(8);
  Cancel(1);
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_TRUE(link->Open());
  EXPECT_EQ(window->SelPanel->PenColor(), colors::Silver);
  bus->AnswerNext();  // the late reply to the cancelled slot changes nothing
  EXPECT_TRUE(PV(1).isEmpty());
  EXPECT_EQ(bus->TakeRequest(), "");
  Connect(1, 1);
  EXPECT_EQ(FakeController::Describe(bus->TakeRequest()), "01:471A/2");
}

// The last slot's late reply moves the poll position past slot 4 while nothing is connected.
TEST_F(MonitorFixture, LateReplyToTheLastSlotLeavesTheEngineIdleAndWhole) {
  bus->AddStation(1, 0x120);
  Connect(4, 1);
  bus->Run(2);  // the first PV/SV read of slot 4 is on the line
  Cancel(4);
  bus->AnswerNext();
  EXPECT_EQ(engine().ConnectedCount(), 0);
  EXPECT_GE(engine().Position().slot, 1);
  EXPECT_LE(engine().Position().slot, SlotCount);
  EXPECT_EQ(bus->TakeRequest(), "");
  Connect(4, 1);
  EXPECT_EQ(FakeController::Describe(bus->TakeRequest()), "01:471A/2");
}

// The only active slot goes while the other still waits for its rescan: no slot is left to ask
// in this cycle, so a new one starts with the waiting slot.
TEST_F(MonitorFixture, CancellingTheOnlyActiveSlotHandsOverToTheWaitingOne) {
  bus->AddStation(1, 0x120);
  bus->AddStation(2, 0x120);
  Connect(1, 1);
  bus->Run(2);
  Connect(2, 2);
  Cancel(1);
  EXPECT_EQ(engine().SelectedSlot(), 2);
  EXPECT_EQ(bus->AnswerNext(), "01:4700/2");  // the late reply for slot 1
  EXPECT_TRUE(engine().Active(2));
  EXPECT_EQ(bus->Run(3), (std::vector<std::string>{"02:471A/2", "02:4710/1", "02:4700/2"}));
  EXPECT_FALSE(PV(2).isEmpty());
  EXPECT_TRUE(PV(1).isEmpty());
}

TEST_F(MonitorFixture, ReopeningDisconnectsAndClearsCountersButKeepsAddresses) {
  bus->AddStation(9, 0x120);
  Connect(2, 9);
  bus->Run(4);
  link->FireActiveTimer();
  ASSERT_EQ(window->ErrMess->text(), "Time out error");
  window->close();
  EXPECT_FALSE(link->Open());
  window->show();
  EXPECT_EQ(engine().ConnectedCount(), 0);
  EXPECT_FALSE(engine().Connected(2));
  EXPECT_EQ(engine().RequestCount(2), 0);
  EXPECT_EQ(window->DoCnt[2]->text(), "0");
  EXPECT_EQ(window->ComAddr[2]->value(), 9);
  EXPECT_EQ(window->ErrMess->text(), " No Error");
  EXPECT_TRUE(link->Open());
}

TEST_F(MonitorFixture, RestoringFromMinimisedKeepsTheSession) {
  bus->AddStation(1, 0x120);
  Connect(1, 1);
  bus->Run(4);
  const Qt::WindowStates shown = window->windowState();
  window->setWindowState(shown | Qt::WindowMinimized);
  window->setWindowState(shown);
  window->show();
  EXPECT_EQ(engine().ConnectedCount(), 1);
  EXPECT_EQ(engine().RequestCount(1), 4);
  EXPECT_EQ(bus->Run(1).size(), 1u);
}

TEST_F(MonitorFixture, ConnectOnAPortThatDidNotOpenWarnsAndSendsNothing) {
  window->close();
  link->failOpen = true;
  window->show();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  Connect(1, 1);
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, "COM port did not exist");
  EXPECT_EQ(dialogs.shown[1].caption, "Warning");
  EXPECT_EQ(engine().ConnectedCount(), 0);
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_EQ(window->RunLED[1]->BrushColor(), colors::Grey);
  EXPECT_TRUE(link->written.empty());
}

// The port hung up under a connected slot (an adapter pulled, a device server restarted): the
// slot falls silent and is dropped. The next Connect opens the port anew, so polling works once
// the device is back, or tells the user that the port is gone.
class HungUpPort : public MonitorFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(HungUpPort, TheNextConnectOpensThePortAnewOrSaysItIsGone) {
  const bool deviceBack = GetParam();
  bus->AddStation(1, 0x120);
  Connect(1, 1);
  bus->Run(13);
  bus->silent.insert(1);
  bus->Run(3);
  ASSERT_FALSE(engine().Connected(1));
  bus->silent.clear();
  link->failOpen = !deviceBack;
  const int openings = link->openings;
  link->TakeWritten();
  Connect(1, 1);
  if (deviceBack) {
    EXPECT_EQ(link->openings, openings + 1);
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_EQ(bus->Run(3), (std::vector<std::string>{"01:471A/2", "01:4710/1", "01:4700/2"}));
    EXPECT_EQ(PV(1), "      25");
  } else {
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].text, "COM port did not exist");
    EXPECT_EQ(dialogs.shown[0].caption, "Warning");
    EXPECT_FALSE(engine().Connected(1));
    EXPECT_EQ(link->TakeWritten(), "");
  }
}

INSTANTIATE_TEST_SUITE_P(Device, HungUpPort, ::testing::Values(true, false), [](const auto& info) {
  return info.param ? std::string("Back") : std::string("Gone");
});

// A Connect while another slot polls keeps the port as it is.
TEST_F(MonitorFixture, ASecondConnectKeepsThePortOpen) {
  bus->AddStation(1, 0x120);
  bus->AddStation(2, 0x120);
  Connect(1, 1);
  const int openings = link->openings;
  Connect(2, 2);
  EXPECT_EQ(link->openings, openings);
  EXPECT_EQ(bus->Run(1), (std::vector<std::string>{"01:471A/2"}));
}

// The file dialog comes up once the engine's step has returned: the line goes on while it is
// open, and the steps taken meanwhile start no second save.
TEST_F(MonitorFixture, TheLineGoesOnDuringAFileDialogWithoutASecondSave) {
  bus->AddStation(1, 0x120);
  Connect(1, 1);
  window->Editor().SaveBtClick();
  bus->AnswerNext();  // the step that finds the save due
  EXPECT_TRUE(dialogs.shown.empty());
  std::vector<std::string> duringDialog;
  dialogs.whileFileDialogOpen = [&] {
    duringDialog = bus->Run(3);
    window->Timer1Timer();
  };
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  const auto saves = [this] {
    return std::count_if(dialogs.shown.begin(), dialogs.shown.end(),
                         [](const auto& box) { return box.kind == "Save"; });
  };
  EXPECT_EQ(saves(), 1);
  EXPECT_EQ(duringDialog.size(), 3u);
  EXPECT_FALSE(editor().SaveRequested());  // the dialog was cancelled
}

}  // namespace
}  // namespace vidava::testing
