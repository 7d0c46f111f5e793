// Time-outs, the dropping of a silent slot, the counters and their clearing.
#include <QLabel>

#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

int CountFor(const std::vector<std::string>& asked, const std::string& station) {
  int n = 0;
  for (const std::string& r : asked) n += r.rfind(station, 0) == 0 ? 1 : 0;
  return n;
}

TEST_F(MonitorFixture, ThreeTimeoutsDropASlotWhileTheOtherKeepsPolling) {
  bus->AddStation(1, 0x120);
  bus->AddStation(2, 0x120);
  Connect(1, 1);
  Connect(2, 2);
  bus->Run(5 + 10 + 8);  // both slots identified, slot 1's parameters read
  bus->silent.insert(2);
  const auto asked = bus->Run(30);
  EXPECT_EQ(CountFor(asked, "02:"), 3);
  EXPECT_EQ(CountFor(asked, "01:"), 27);
  EXPECT_FALSE(engine().Connected(2));
  EXPECT_EQ(engine().ErrorCount(2), 3);
  EXPECT_EQ(window->ErrCnt[2]->text(), "3");
  EXPECT_EQ(window->ErrMess->text(), "Time out error");
  EXPECT_EQ(window->RunLED[2]->BrushColor(), colors::Grey);
  EXPECT_EQ(window->RunLED[1]->BrushColor(), colors::Lime);
  EXPECT_TRUE(PV(2).isEmpty());
  EXPECT_TRUE(window->Timer1->isActive());
}

// Unusable replies are asked again at once, but not for ever: every fourth in a row counts as a
// time-out, so a station that only sends broken replies is dropped and cannot hold up the rest.
TEST_F(MonitorFixture, AStationThatOnlySendsBrokenRepliesIsDroppedLikeASilentOne) {
  bus->AddStation(1, 0x120);
  bus->AddStation(2, 0x120);
  Connect(1, 1);
  Connect(2, 2);
  bus->Run(5 + 10 + 8);
  bus->badChecksum.insert(2);
  const auto asked = bus->Run(40);
  EXPECT_EQ(CountFor(asked, "02:"), 12);
  EXPECT_EQ(CountFor(asked, "01:"), 28);
  EXPECT_FALSE(engine().Connected(2));
  EXPECT_EQ(engine().ErrorCount(2), 3);
  EXPECT_EQ(window->ErrMess->text(), "Time out error");
  EXPECT_TRUE(engine().Connected(1));
}

TEST_F(MonitorFixture, GoodReplyBetweenTimeoutsStartsTheRunAgain) {
  bus->AddStation(1, 0x120);
  Connect(1, 1);
  bus->silent.insert(1);
  bus->Run(2);
  bus->silent.clear();
  bus->Run(1);
  bus->silent.insert(1);
  bus->Run(2);
  EXPECT_TRUE(engine().Connected(1));
  EXPECT_EQ(engine().ErrorCount(1), 4);
  EXPECT_EQ(window->RunLED[1]->BrushColor(), colors::Red);
  bus->Run(1);
  EXPECT_FALSE(engine().Connected(1));
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_EQ(bus->TakeRequest(), "");  // idle: nothing more on the line
}

TEST_F(MonitorFixture, ParameterTimeoutIsChargedToTheSelectedSlot) {
  bus->AddStation(1, 0x120);
  bus->AddStation(2, 0x120);
  Connect(2, 2);  // selected
  Connect(1, 1);
  bus->Run(5 + 10);  // slot 2 alone, then the rescan of both
  EXPECT_EQ(FakeController::Describe(bus->TakeRequest()), "02:4702/3");
  link->FireActiveTimer();
  EXPECT_EQ(engine().ErrorCount(2), 1);
  EXPECT_EQ(engine().ErrorCount(1), 0);
  EXPECT_EQ(FakeController::Describe(bus->TakeRequest()), "02:4702/3");
}

TEST_F(MonitorFixture, ClearingTheLastErrorCountShowsNoErrorAgain) {
  for (int n : {1, 2}) {
    bus->AddStation(n, 0x120);
    bus->silent.insert(n);
    Connect(n, n);
  }
  bus->Run(4);  // slot 1 dropped after three time-outs, then slot 2's first
  ASSERT_EQ(engine().ErrorCount(2), 1);  // another slot with errors of its own
  window->ErrClearBt1MouseDown(1);
  EXPECT_EQ(window->ErrCnt[1]->text(), "0");
  EXPECT_EQ(window->DoCnt[1]->text(), "0");
  EXPECT_EQ(window->ErrMess->text(), "Time out error");
  // Screen readers and automation read what the line shows.
  EXPECT_EQ(window->ErrMess->accessibleName(), "Time out error");
  window->ErrClearBt1MouseDown(2);
  EXPECT_EQ(window->ErrMess->text(), "No Error");
  EXPECT_EQ(window->ErrMess->accessibleName(), "No Error");
  EXPECT_TRUE(window->ErrMess->styleSheet().contains(colors::Teal.name()));
}

}  // namespace
}  // namespace vidava::testing
