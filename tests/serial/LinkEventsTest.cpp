// Events of an open link: characters available, timers, and the discards.
#include <fcntl.h>
#include <unistd.h>

#include <thread>

#include "serial/ReceiveRing.h"
#include "tests/serial/LinkFixture.h"

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

class LinkEventsTest : public LinkFixture {
 protected:
  void SetUp() override {
    link.SetOpen(true);
    timer = link.AddTimer();
  }
  uint16_t timer = 0;
};

TEST_F(LinkEventsTest, ReplyInTwoBurstsGivesTwoEventsCountingAllCharacters) {
  const std::string reply = ":010304012C00C8\r\n";  // 17 characters
  pty.Send(reply.substr(0, 9));
  ASSERT_TRUE(RunUntil([&] { return received.size() == 9; }, 2s));
  pty.Send(reply.substr(9));
  ASSERT_TRUE(RunUntil([&] { return received.size() == reply.size(); }, 2s));

  EXPECT_EQ(received, reply);
  ASSERT_EQ(Count(MsgTriggerAvail), 2);
  EXPECT_EQ(events[0].data + events[1].data, 17);
  EXPECT_EQ(events[0].handle, events[0].data);
}

TEST_F(LinkEventsTest, WrittenTextReachesTheFarEndInOrder) {
  link.WriteText(":010347");
  link.WriteText("1A0002\r\n");
  EXPECT_EQ(pty.Receive(2s, 15), ":0103471A0002\r\n");
}

// 18 ticks expire between 990 and 1045 ms after arming; re-arming starts the interval again.
TEST_F(LinkEventsTest, ReArmedTimerFiresOnceAFullIntervalAfterTheLastArming) {
  link.SetTimerState(timer, 18, true);
  RunFor(300ms);
  link.SetTimerState(timer, 0, true);  // 0 keeps the stored duration
  const auto armed = steady_clock::now();
  ASSERT_TRUE(RunUntil([&] { return Count(MsgTriggerTimer) > 0; }, 2s));
  RunFor(150ms);

  ASSERT_EQ(Count(MsgTriggerTimer), 1);
  EXPECT_EQ(events[0].handle, timer);
  EXPECT_EQ(events[0].data, 0);
  const auto after = std::chrono::duration_cast<std::chrono::milliseconds>(events[0].at - armed);
  EXPECT_GE(after.count(), 18 * 55);
  EXPECT_LE(after.count(), 19 * 55 + 150);  // one tick and one pass late at most, plus slack
}

TEST_F(LinkEventsTest, DisarmedTimerNeverFires) {
  link.SetTimerState(timer, 1, true);
  link.SetTimerState(timer, 1, false);
  RunFor(250ms);
  EXPECT_EQ(Count(MsgTriggerTimer), 0);
}

// Once fired, the event is the handler's to judge even when the timer was armed again meanwhile.
TEST_F(LinkEventsTest, FiredTimerIsDeliveredEvenWhenReArmedBeforeTheHandlerRuns) {
  link.SetTimerState(timer, 1, true);
  std::this_thread::sleep_for(200ms);  // the UI thread is busy while the timer fires
  link.SetTimerState(timer, 18, true);
  ASSERT_TRUE(RunUntil([&] { return Count(MsgTriggerTimer) == 1; }, 1s));
  EXPECT_EQ(events[0].handle, timer);
}

// A handler that completes a reply disarms its time-out before the timers are looked at. The
// dispatcher is held in another timer's delivery while the reply and the time-out both fall due.
TEST_F(LinkEventsTest, AvailabilityIsHandledBeforeATimerDueInTheSamePass) {
  const uint16_t timeout = link.AddTimer();
  onEvent = [&](const Event& e) {
    if (e.msg == MsgTriggerAvail) link.SetTimerState(timeout, 0, false);
  };
  link.SetTimerState(timer, 1, true);
  link.SetTimerState(timeout, 4, true);
  std::this_thread::sleep_for(150ms);  // the UI thread is busy: the first timer's event waits
  pty.Send("reply\r\n");
  std::this_thread::sleep_for(250ms);  // the time-out falls due too
  RunFor(200ms);

  ASSERT_EQ(events.size(), 2u);
  EXPECT_EQ(events[0].msg, MsgTriggerTimer);
  EXPECT_EQ(events[0].handle, timer);
  EXPECT_EQ(events[1].msg, MsgTriggerAvail);
}

TEST_F(LinkEventsTest, DiscardInputDropsUnreadCharacters) {
  readAnnounced = false;
  pty.Send("stale");
  ASSERT_TRUE(RunUntil([&] { return Count(MsgTriggerAvail) > 0; }, 2s));
  link.DiscardInput();
  EXPECT_THROW(link.ReadChar(), SerialError);

  readAnnounced = true;
  events.clear();
  pty.Send("new");
  ASSERT_TRUE(RunUntil([&] { return !received.empty(); }, 2s));
  EXPECT_EQ(received, "new");
  EXPECT_EQ(events.front().data, 3);
}

// The far end stops reading, so the link's text stays queued until it is discarded.
TEST_F(LinkEventsTest, DiscardOutputDropsTextNotYetSent) {
  fcntl(pty.slaveFd(), F_SETFL, O_NONBLOCK);
  size_t filler = 0;
  const std::string block(1024, 'x');
  for (ssize_t n = 0; (n = write(pty.slaveFd(), block.data(), block.size())) > 0;) filler += n;
  link.WriteText("PENDING");
  std::this_thread::sleep_for(100ms);
  link.DiscardOutput();

  const std::string drained = pty.Receive(300ms);
  EXPECT_EQ(drained.find('P'), std::string::npos);
  EXPECT_LE(drained.size(), filler);
  link.WriteText("AFTER");
  EXPECT_EQ(pty.Receive(2s, 5), "AFTER");
}

TEST_F(LinkEventsTest, OutputQueueRefusesTextThatDoesNotFit) {
  try {
    link.WriteText(std::string(4097, 'x'));
    FAIL() << "no error";
  } catch (const SerialError& error) {
    EXPECT_EQ(error.kind(), SerialError::Kind::NoRoom);
  }
}

// More than the ring holds arrives while the window reads nothing: the link stops reading the
// device and goes on once there is room, so every character arrives, in order.
TEST_F(LinkEventsTest, ABurstLargerThanTheRingArrivesWhole) {
  readAnnounced = false;
  std::string burst;
  for (size_t i = 0; i < ReceiveRing::kCapacity + 2000; ++i)
    burst += static_cast<char>('A' + i % 26);
  pty.Send(burst.substr(0, 6000));
  RunFor(100ms);
  pty.Send(burst.substr(6000));
  RunFor(100ms);
  std::string read;
  const auto deadline = steady_clock::now() + 3s;
  while (read.size() < burst.size() && steady_clock::now() < deadline) {
    try {
      read += link.ReadChar();
    } catch (const SerialError&) {
      RunFor(5ms);
    }
  }
  EXPECT_EQ(read, burst);
}

TEST_F(LinkEventsTest, UnknownTimerHandleIsAnError) {
  EXPECT_THROW(link.SetTimerState(static_cast<uint16_t>(timer + 1), 18, true), SerialError);
}

}  // namespace
}  // namespace vidava::testing
