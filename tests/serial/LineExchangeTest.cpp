// The request/reply exchange every tool keeps: what ends a wait, what a late line does, and
// a failing link.
#include "serial/LineExchange.h"

#include <gtest/gtest.h>

#include <optional>

#include "tests/support/ScriptedLink.h"

namespace vidava::testing {
namespace {

constexpr uint16_t Ticks = 9;
constexpr char Request[] = ":010347000002B3\r\n";
constexpr char Reply[] = ":0103040064012C63\r\n";

class LineExchangeTest : public ::testing::TestWithParam<LineExchange::Between> {
 protected:
  LineExchangeTest() {
    link.SetOpen(true);
    exchange.PortOpened();
    link.SetOnTrigger([this](ISerialLink*, uint16_t Msg, uint16_t handle, uint16_t Data) {
      const LineExchange::Event event = exchange.OnTrigger(Msg, handle, Data);
      if (Msg == MsgTriggerAvail)
        line =
            event == LineExchange::Event::Line ? std::optional(exchange.RxBuffer()) : std::nullopt;
      timedOut = event == LineExchange::Event::TimedOut;
    });
  }

  ScriptedLink link;
  LineExchange exchange{link, Ticks, MaxReplyChars, GetParam()};
  std::optional<std::string> line;
  bool timedOut = false;
};

TEST_P(LineExchangeTest, ALineEndsTheWaitOnlyWhenTheCallerFinishesIt) {
  exchange.Send(Request);
  EXPECT_EQ(link.TakeWritten(), Request);
  EXPECT_TRUE(exchange.AwaitingReply());
  EXPECT_EQ(link.TimerTicks(exchange.TimeoutTrigger()), Ticks);
  link.Deliver(":0103");
  EXPECT_FALSE(line);
  link.Deliver("04\r\n");
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, ":010304\r\n");
  // Not the answer: the wait and its time-out go on, and the next line comes alone.
  exchange.WaitOn();
  EXPECT_TRUE(link.TimerActive(exchange.TimeoutTrigger()));
  link.Deliver(Reply);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, Reply);
  exchange.Finish();
  EXPECT_FALSE(exchange.AwaitingReply());
  EXPECT_FALSE(link.TimerActive(exchange.TimeoutTrigger()));
}

TEST_P(LineExchangeTest, AnExpiryOnItsWayWhenTheReplyCameIsNoTimeOut) {
  exchange.Send(Request);
  link.Deliver(Reply);
  exchange.Finish();
  link.FireTimer(exchange.TimeoutTrigger());
  EXPECT_FALSE(timedOut);
  EXPECT_EQ(link.discardInputCount, 0);
}

TEST_P(LineExchangeTest, ATimeOutPurgesTheLineAndDropsWhatCame) {
  exchange.Send(Request);
  link.Deliver(":01");
  link.FireActiveTimer();
  EXPECT_TRUE(timedOut);
  EXPECT_FALSE(exchange.AwaitingReply());
  EXPECT_TRUE(exchange.RxBuffer().empty());
  EXPECT_EQ(link.discardOutputCount, 1);
  EXPECT_EQ(link.discardInputCount, 1);
}

TEST_P(LineExchangeTest, ALineBetweenRequestsIsDroppedUnlessKept) {
  exchange.Send(Request);
  link.FireActiveTimer();
  link.Deliver(Reply);  // the late reply
  const bool kept = GetParam() == LineExchange::Between::Keep;
  EXPECT_EQ(line.has_value(), kept);
  EXPECT_EQ(exchange.RxBuffer(), kept ? Reply : "");
  // The next request starts from an empty line either way.
  exchange.Send(Request);
  link.Deliver(Reply);
  ASSERT_TRUE(line);
  EXPECT_EQ(*line, Reply);
}

TEST_P(LineExchangeTest, AFailingLinkIsReportedAndLeavesNothingAwaited) {
  link.failWrite = true;
  EXPECT_THROW(exchange.Send(Request), SerialError);
  EXPECT_FALSE(exchange.AwaitingReply());
  EXPECT_FALSE(link.TimerActive(exchange.TimeoutTrigger()));
}

TEST_P(LineExchangeTest, NoiseWithoutALineFeedIsKeptToTheLimit) {
  exchange.Send(Request);
  link.Deliver(std::string(MaxReplyChars + 100, 'x'));
  EXPECT_FALSE(line);
  EXPECT_EQ(exchange.RxBuffer().size(), MaxReplyChars);
}

// A port's timers go when it closes: a request cut off by the closing is no longer awaited, a
// late expiry of the old timer is no time-out, and the next opening's timer paces the next one.
TEST_P(LineExchangeTest, EachOpeningOfThePortHasATimerOfItsOwn) {
  const uint16_t first = exchange.TimeoutTrigger();
  exchange.Send(Request);
  link.SetOpen(false);
  exchange.PortClosed();
  EXPECT_FALSE(exchange.HasTimer());
  EXPECT_FALSE(exchange.AwaitingReply());
  link.SetOpen(true);
  exchange.PortOpened();
  ASSERT_TRUE(exchange.HasTimer());
  EXPECT_NE(exchange.TimeoutTrigger(), first);
  exchange.Send(Request);
  link.FireTimer(first);
  EXPECT_FALSE(timedOut);
  EXPECT_TRUE(exchange.AwaitingReply());
  EXPECT_EQ(link.TimerTicks(exchange.TimeoutTrigger()), Ticks);
  link.FireActiveTimer();
  EXPECT_TRUE(timedOut);
}

INSTANTIATE_TEST_SUITE_P(
    , LineExchangeTest, ::testing::Values(LineExchange::Between::Drop, LineExchange::Between::Keep),
    [](const auto& info) { return info.param == LineExchange::Between::Drop ? "Drop" : "Keep"; });

}  // namespace
}  // namespace vidava::testing
