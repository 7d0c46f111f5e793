// Timer bookkeeping, the receive ring and the output queue, without threads.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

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

// The worker, while a pass is under way, waits only for timers not yet due.
TEST(TimerListTest, NextFiringAfterATickLeavesOutTimersAlreadyDue) {
  TimerList timers;
  const uint16_t soon = timers.Add();
  const uint16_t later = timers.Add();
  timers.Set(soon, 2, true, 100);
  timers.Set(later, 9, true, 100);
  EXPECT_EQ(timers.NextFiringTick(), 103);
  EXPECT_EQ(timers.NextFiringTick(103), 110);
  EXPECT_FALSE(timers.NextFiringTick(110).has_value());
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

TEST(ReceiveRingTest, AnnouncingCountsEveryUnreadCharacterOnce) {
  ReceiveRing ring;
  ring.Push("abc", 3);
  EXPECT_TRUE(ring.HasUnannounced());
  EXPECT_EQ(ring.Announce(), 3u);
  EXPECT_FALSE(ring.HasUnannounced());
  ring.Push("d", 1);
  EXPECT_TRUE(ring.HasUnannounced());
  EXPECT_EQ(ring.Announce(), 4u);
}

TEST(OutputQueueTest, TextIsQueuedWholeOrNotAtAll) {
  OutputQueue queue;
  EXPECT_TRUE(queue.Append(std::string(OutputQueue::kCapacity - 2, 'x')));
  EXPECT_FALSE(queue.Append("abc"));
  EXPECT_TRUE(queue.Append("ab"));
}

// A device that takes a few characters at a time gets them all, in order, and nothing twice.
TEST(OutputQueueTest, WhatTheDeviceDoesNotTakeWaitsInOrder) {
  OutputQueue queue;
  std::string device;
  size_t room = 3;
  const auto write = [&](const char* data, size_t size) {
    const size_t n = std::min(size, room);
    device.append(data, n);
    room -= n;
    return n;
  };
  ASSERT_TRUE(queue.Append("ABCDE", write));
  EXPECT_EQ(device, "ABC");
  ASSERT_TRUE(queue.Append("FG", write));  // behind the waiting ones, not straight through
  EXPECT_EQ(device, "ABC");
  room = 2;
  queue.WritePending(write);
  EXPECT_EQ(device, "ABCDE");
  EXPECT_FALSE(queue.Empty());
  room = 100;
  queue.WritePending(write);
  EXPECT_EQ(device, "ABCDEFG");
  EXPECT_TRUE(queue.Empty());
}

}  // namespace
}  // namespace vidava
