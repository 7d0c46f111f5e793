// The sampling engine through its listener and the wire: a recording's start and end, a cycle
// cut short; and its additions for vidava-record: taking a dropped station back (--rejoin),
// where a probe in the slot's place costs one exchange and a good answer puts the slot back in
// use, and reading a station's status lamps once for its unit, which never drops it.
#include <gtest/gtest.h>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "recording/SamplingEngine.h"
#include "tests/support/FakeController.h"
#include "tests/support/ScriptedLink.h"

using namespace vidava::recorder;

namespace vidava::testing {
namespace {

class SamplingEngineTest : public ::testing::Test, private SamplingEngine::Listener {
 protected:
  SamplingEngineTest() {
    link.SetOnTrigger([this](ISerialLink*, uint16_t Msg, uint16_t handle, uint16_t Data) {
      engine.SerialLink1Trigger(Msg, handle, Data);
    });
    link.SetOpen(true);
    engine.Exchange().PortOpened();
    for (int a : {1, 2, 3}) bus.registers[a] = {{reg::PV, uint16_t(200 + a)}, {reg::SV, 300}};
    engine.Start({0, 1, 2, 3, 0, 0, 0, 0, 0});
  }

  // One cycle started by the sample timer; returns the stations asked, e.g. "01 02 03".
  std::string Cycle() {
    engine.SampleTick();
    std::string asked;
    for (const std::string& one : bus.Run(64))
      asked += (asked.empty() ? "" : " ") + one.substr(0, 2);
    return asked;
  }

  // The same, each request described: "01:4700/2 01:471C/1".
  std::string CycleRequests() {
    engine.SampleTick();
    std::string asked;
    for (const std::string& one : bus.Run(64)) asked += (asked.empty() ? "" : " ") + one;
    return asked;
  }

  void SampleRead(int slot, int pv, int) override { pvs[slot] = pv; }
  void StatusLampsRead(int slot, std::optional<uint16_t> value) override {
    lamps.emplace_back(slot, value);
  }
  void CycleCompleted() override { ++cycles; }
  void SlotDropped(int slot) override { dropped.push_back(slot); }
  void NothingLeft() override {}
  void ControllerLost() override {}
  void SlotRejoined(int slot) override { rejoined.push_back(slot); }
  void LinkFailed(const std::string&) override {}

  ScriptedLink link;
  FakeController bus{link};
  SamplingEngine engine{link, *this};
  PerTrace<int> pvs{};  // each slot's last PV read
  int cycles = 0;
  std::vector<int> dropped, rejoined;
  std::vector<std::pair<int, std::optional<uint16_t>>> lamps;
};

TEST_F(SamplingEngineTest, NoSlotInUseStartsNothing) {
  engine.Stop();
  EXPECT_FALSE(engine.Start({}));
  EXPECT_FALSE(engine.Running());
  engine.SampleTick();
  EXPECT_TRUE(bus.Run(64).empty());
}

// Failures in a row of an earlier recording count for nothing in the next: slot 2, three times
// silent before STOP, is dropped after its fourth failure of the new one, not its first.
TEST_F(SamplingEngineTest, StartForgetsTheFailuresOfTheLastRecording) {
  bus.silent.insert(2);
  engine.SampleTick();
  EXPECT_EQ(bus.AnswerNext(), "01:4700/2");
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(FakeController::Describe(bus.TakeRequest()), "02:4700/2");
    link.FireActiveTimer();
  }
  EXPECT_EQ(engine.Failures(2), 3);
  engine.Stop();
  EXPECT_FALSE(link.TimerActive(engine.Exchange().TimeoutTrigger()));
  bus.TakeRequest();
  ASSERT_TRUE(engine.Start({0, 1, 2, 3, 0, 0, 0, 0, 0}));
  EXPECT_EQ(engine.Failures(2), 0);
  EXPECT_EQ(Cycle(), "01 02 02 02 02 03");
  EXPECT_EQ(dropped, std::vector<int>{2});
}

TEST_F(SamplingEngineTest, AReplyAfterStopIsNotTaken) {
  engine.SampleTick();
  EXPECT_EQ(FakeController::Describe(bus.TakeRequest()), "01:4700/2");
  engine.Stop();
  link.Deliver(FakeController::ReadReply(1, {250, 300}));
  EXPECT_EQ(pvs[1], 0);
  EXPECT_EQ(bus.TakeRequest(), "");
  EXPECT_EQ(cycles, 0);
}

// vidava-record's gap line ends a cycle cut short: the next one asks the first slot again.
TEST_F(SamplingEngineTest, ACycleCutShortStartsAgainAtTheFirstSlot) {
  engine.SampleTick();
  EXPECT_EQ(bus.AnswerNext(), "01:4700/2");
  EXPECT_EQ(engine.AskedSlot(), 2);
  engine.Exchange().Abandon();
  bus.TakeRequest();
  engine.RestartCycle();
  EXPECT_EQ(engine.AskedSlot(), 1);
  EXPECT_EQ(Cycle(), "01 02 03");
  EXPECT_EQ(pvs, (PerTrace<int>{0, 201, 202, 203, 0, 0, 0, 0, 0}));
  EXPECT_EQ(cycles, 1);
}

TEST_F(SamplingEngineTest, AProbeCostsOneExchangeAndAGoodAnswerTakesTheSlotBack) {
  bus.silent.insert(2);
  EXPECT_EQ(Cycle(), "01 02 02 02 02 03");
  EXPECT_EQ(dropped, std::vector<int>{2});
  EXPECT_EQ(Cycle(), "01 03");

  engine.ProbeSlot(2, 2);
  EXPECT_EQ(Cycle(), "01 02 03");  // still silent: one time-out, and the cycle goes on
  EXPECT_EQ(engine.Addresses()[2], 0);
  EXPECT_EQ(Cycle(), "01 03");  // one attempt per probe

  bus.silent.clear();
  bus.registers[2][reg::PV] = 222;
  engine.ProbeSlot(2, 2);
  EXPECT_EQ(Cycle(), "01 02 03");
  EXPECT_EQ(rejoined, std::vector<int>{2});
  EXPECT_EQ(engine.Addresses()[2], 2);
  EXPECT_EQ(pvs[2], 222);
  EXPECT_EQ(Cycle(), "01 02 03");
  EXPECT_EQ(cycles, 6);
}

// The first slot's probe, asked at the start of the next cycle; a bad answer ends the attempt.
TEST_F(SamplingEngineTest, ABadAnswerToAProbeLeavesTheSlotOut) {
  bus.silent.insert(1);
  EXPECT_EQ(Cycle(), "01 01 01 01 02 03");
  bus.silent.clear();
  bus.badChecksum.insert(1);
  engine.ProbeSlot(1, 1);
  EXPECT_EQ(Cycle(), "01 02 03");
  EXPECT_EQ(engine.Addresses()[1], 0);
  EXPECT_TRUE(rejoined.empty());
}

TEST_F(SamplingEngineTest, StatusLampsAreReadOnceAfterTheSlotsNextGoodReply) {
  bus.registers[2][reg::StatusLamps] = 0x44;
  bus.silent.insert(2);
  engine.AskStatusLamps(2);
  EXPECT_EQ(CycleRequests(), "01:4700/2 02:4700/2 02:4700/2 02:4700/2 02:4700/2 03:4700/2");
  EXPECT_TRUE(lamps.empty());
  bus.silent.clear();
  engine.ProbeSlot(2, 2);
  EXPECT_EQ(CycleRequests(), "01:4700/2 02:4700/2 02:471C/1 03:4700/2");
  EXPECT_EQ(lamps, (decltype(lamps){{2, 0x44}}));
  EXPECT_EQ(CycleRequests(), "01:4700/2 02:4700/2 03:4700/2");
  EXPECT_EQ(cycles, 3);
}

// No answer, or an exception reply, to the lamps' read is said and the cycle goes on: it is
// no sample, so it neither counts towards a drop nor is asked again by the engine.
TEST_F(SamplingEngineTest, AFailedLampsReadDropsNothing) {
  for (int i = 0; i < 5; ++i) {
    engine.AskStatusLamps(1);
    engine.SampleTick();
    EXPECT_EQ(bus.AnswerNext(), "01:4700/2");
    EXPECT_EQ(FakeController::Describe(bus.TakeRequest()), "01:471C/1");
    link.FireActiveTimer();
    EXPECT_EQ(bus.Run(64), (std::vector<std::string>{"02:4700/2", "03:4700/2"}));
  }
  engine.AskStatusLamps(1);
  engine.SampleTick();
  bus.AnswerNext();
  bus.TakeRequest();
  link.Deliver(":018302" + HexByte(-(1 + 0x83 + 2)) + "\r\n");
  EXPECT_EQ(bus.Run(64), (std::vector<std::string>{"02:4700/2", "03:4700/2"}));
  EXPECT_EQ(lamps, (decltype(lamps)(6, {1, std::nullopt})));
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(engine.Addresses()[1], 1);
  EXPECT_EQ(cycles, 6);
}

}  // namespace
}  // namespace vidava::testing
