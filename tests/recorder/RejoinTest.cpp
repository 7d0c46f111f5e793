// The sampling engine taking a dropped station back (vidava-record's --rejoin): a probe in the
// slot's place costs one exchange, and a good answer puts the slot back in use.
#include <gtest/gtest.h>

#include "protocol/RegisterMap.h"
#include "recorder/SamplingEngine.h"
#include "tests/support/FakeController.h"
#include "tests/support/ScriptedLink.h"

using namespace vidava::recorder;

namespace vidava::testing {
namespace {

class RejoinTest : public ::testing::Test, private SamplingEngine::Listener {
 protected:
  RejoinTest() {
    link.SetOnTrigger([this](ISerialLink*, uint16_t Msg, uint16_t handle, uint16_t Data) {
      engine.SerialLink1Trigger(Msg, handle, Data);
    });
    link.SetOpen(true);
    engine.Exchange().PortOpened();
    for (int a : {1, 2, 3}) bus.registers[a] = {{reg::PV, uint16_t(200 + a)}, {reg::SV, 300}};
    state.TraceAddress = {0, 1, 2, 3, 0, 0, 0, 0, 0};
    state.Mode = RecorderMode::Recording;
    state.RecSlot = 1;
  }

  // One cycle started by the sample timer; returns the stations asked, e.g. "01 02 03".
  std::string Cycle() {
    engine.SampleTick();
    std::string asked;
    for (const std::string& one : bus.Run(64))
      asked += (asked.empty() ? "" : " ") + one.substr(0, 2);
    return asked;
  }

  void SampleRead(int, int, int) override {}
  void CycleCompleted() override { ++cycles; }
  void SlotDropped(int slot) override { dropped.push_back(slot); }
  void NothingLeft() override {}
  void ControllerLost() override {}
  void SlotRejoined(int slot) override { rejoined.push_back(slot); }
  void LinkFailed(const std::string&) override {}

  ScriptedLink link;
  FakeController bus{link};
  TRecorderState state;
  SamplingEngine engine{state, link, *this};
  int cycles = 0;
  std::vector<int> dropped, rejoined;
};

TEST_F(RejoinTest, AProbeCostsOneExchangeAndAGoodAnswerTakesTheSlotBack) {
  bus.silent.insert(2);
  EXPECT_EQ(Cycle(), "01 02 02 02 02 03");
  EXPECT_EQ(dropped, std::vector<int>{2});
  EXPECT_EQ(Cycle(), "01 03");

  engine.ProbeSlot(2, 2);
  EXPECT_EQ(Cycle(), "01 02 03");  // still silent: one time-out, and the cycle goes on
  EXPECT_EQ(state.TraceAddress[2], 0);
  EXPECT_EQ(Cycle(), "01 03");  // one attempt per probe

  bus.silent.clear();
  bus.registers[2][reg::PV] = 222;
  engine.ProbeSlot(2, 2);
  EXPECT_EQ(Cycle(), "01 02 03");
  EXPECT_EQ(rejoined, std::vector<int>{2});
  EXPECT_EQ(state.TraceAddress[2], 2);
  EXPECT_EQ(state.TraceBuffer[2][state.PointCount], 222);
  EXPECT_EQ(Cycle(), "01 02 03");
  EXPECT_EQ(cycles, 6);
}

// The first slot's probe, asked at the start of the next cycle; a bad answer ends the attempt.
TEST_F(RejoinTest, ABadAnswerToAProbeLeavesTheSlotOut) {
  bus.silent.insert(1);
  EXPECT_EQ(Cycle(), "01 01 01 01 02 03");
  bus.silent.clear();
  bus.badChecksum.insert(1);
  engine.ProbeSlot(1, 1);
  EXPECT_EQ(Cycle(), "01 02 03");
  EXPECT_EQ(state.TraceAddress[1], 0);
  EXPECT_TRUE(rejoined.empty());
}

}  // namespace
}  // namespace vidava::testing
