// Timer bookkeeping, the receive ring and the output queue, without threads.
#include <gtest/gtest.h>

#include "serial/ISerialLink.h"
#include "serial/OutputQueue.h"
#include "serial/ReceiveRing.h"
#include "serial/TickClock.h"
#include "serial/TimerList.h"

namespace vidava {
namespace {

struct Arming {
  const char* name;
  uint32_t stored;  // duration armed first
  uint32_t ticks;   // then armed again at tick 1000 with this
  int64_t lastSilentTick;
};

class TimerArmingTest : public ::testing::TestWithParam<Arming> {};

// A timer armed for n ticks at tick t fires at the first tick after t + n.
TEST_P(TimerArmingTest, FiresOnceAtTheFirstTickPastItsExpiry) {
  const Arming& row = GetParam();
  TimerList timers;
  const uint16_t handle = timers.Add();
  timers.Set(handle, row.stored, true, 0);
  timers.Set(handle, row.ticks, true, 1000);

  EXPECT_TRUE(timers.TakeExpired(row.lastSilentTick).empty());
  EXPECT_EQ(timers.NextFiringTick(), row.lastSilentTick + 1);
  EXPECT_EQ(timers.TakeExpired(row.lastSilentTick + 1), std::vector<uint16_t>{handle});
  EXPECT_TRUE(timers.TakeExpired(row.lastSilentTick + 100).empty());
  EXPECT_FALSE(timers.NextFiringTick().has_value());
}

INSTANTIATE_TEST_SUITE_P(Durations, TimerArmingTest,
                         ::testing::Values(Arming{"Eighteen", 5, 18, 1018},
                                           Arming{"ZeroKeepsStored", 9, 0, 1009},
                                           Arming{"Capped", 1, 0xFFFFFFFF, 1000 + kMaxTimerTicks}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(TimerListTest, HandlesAreDistinctAndUnknownOnesRefused) {
  TimerList timers;
  const uint16_t first = timers.Add();
  const uint16_t second = timers.Add();
  EXPECT_GT(first, 0);
  EXPECT_NE(first, second);
  timers.Set(first, 3, true, 0);
  timers.Set(first, 0, false, 0);
  EXPECT_TRUE(timers.TakeExpired(100).empty());
  EXPECT_THROW(timers.Set(999, 1, true, 0), SerialError);
}

TEST(ReceiveRingTest, KeepsOrderAcrossTheWrapAndRefusesOverflow) {
  ReceiveRing ring;
  const std::string first(ReceiveRing::kCapacity - 3, 'a');
  ASSERT_EQ(ring.Push(first.data(), first.size()), first.size());
  char c = 0;
  for (int i = 0; i < 5; ++i) ring.Pop(c);
  EXPECT_EQ(ring.Push("12345678", 8), 8u);  // only 8 fit
  EXPECT_EQ(ring.Room(), 0u);
  EXPECT_EQ(ring.Push("9", 1), 0u);
  std::string tail;
  while (ring.Pop(c)) tail += c;
  EXPECT_EQ(tail.substr(tail.size() - 8), "12345678");
  EXPECT_EQ(tail.size(), ReceiveRing::kCapacity);
}

TEST(OutputQueueTest, TextIsQueuedWholeOrNotAtAll) {
  OutputQueue queue;
  EXPECT_TRUE(queue.Append(std::string(OutputQueue::kCapacity - 2, 'x')));
  EXPECT_FALSE(queue.Append("abc"));
  EXPECT_TRUE(queue.Append("ab"));
}

}  // namespace
}  // namespace vidava
