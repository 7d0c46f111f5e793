// Opening, sending, collecting the reply, time-out and closing, on a scripted link.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "tests/tester/TesterFixture.h"

namespace vidava::testing {
namespace {

using TesterExchangeTest = TesterFixture;
using tester::TesterPanel;
using tester::TesterReplyTimeoutTicks;

// The frame composed by SendReadRequest as it reaches the link: the panel appends CR LF to the
// text of SendEdit.
constexpr char kRequest[] = ":010347000002B3\r\n";

// The handle of the panel's reply timer, read from its exchange state.
uint16_t Trigger(const TesterPanel& panel) {
  return panel.Exchange().TimeoutTrigger();
}

TEST_F(TesterExchangeTest, OpeningConfiguresThePortAndCreatesAnIdleTimer) {
  // The choice holds list indexes: port 2 opens COM3, baud 4 gives 38400, parity 0 none, bit
  // length 1 eight data bits and stop bit 1 two stop bits.
  Open(LineChoice{.ComPort = 2, .ComBaudRate = 4, .ComParity = 0, .ComBitLen = 1, .ComStopBit = 1});
  EXPECT_TRUE(link.Open());
  EXPECT_EQ(link.ComNumber(), 3);
  EXPECT_EQ(link.Baud(), 38400);
  EXPECT_EQ(link.Parity(), TParity::pNone);
  EXPECT_EQ(link.DataBits(), 8);
  EXPECT_EQ(link.StopBits(), 2);
  // Opening creates exactly one timer, and it stays inactive until a request is sent.
  ASSERT_EQ(link.timers.size(), 1u);
  EXPECT_EQ(link.timers.begin()->first, Trigger(panel));
  EXPECT_FALSE(link.TimerActive(Trigger(panel)));
  EXPECT_EQ(panel.Exchange().TimeoutTicks(), TesterReplyTimeoutTicks);
  EXPECT_EQ(panel.focusWidget(), static_cast<QWidget*>(panel.SendBt));
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(TesterExchangeTest, OpeningFailureWarnsAndLeavesThePortClosed) {
  link.failOpen = true;
  Open();
  EXPECT_FALSE(link.Open());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "Message");
  EXPECT_EQ(dialogs.shown[0].text, "COM port did not exist");
  EXPECT_EQ(dialogs.shown[0].caption, "Warning");
  EXPECT_TRUE(panel.isVisible());
}

// The port stays closed after a failed opening; Send opens it on demand, and until the device
// is there the link's error is shown and nothing waits.
TEST_F(TesterExchangeTest, SendAfterFailedOpeningRetriesThePort) {
  // The failed opening already showed one Message, so the Error from Send is the second box;
  // nothing is written and the panel does not wait.
  link.failOpen = true;
  Open();
  Compose("1", 0, "4700", "2");
  panel.SendBtClick();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].kind, "Error");
  EXPECT_TRUE(link.written.empty());
  EXPECT_FALSE(panel.TesterWaiting());

  // Once the port can open, the same click writes the request and arms the timer with the full
  // reply time-out.
  link.failOpen = false;
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), kRequest);
  EXPECT_TRUE(link.TimerActive(Trigger(panel)));
  EXPECT_EQ(link.TimerTicks(Trigger(panel)), TesterReplyTimeoutTicks);
}

// The opening puts the focus on Send, so Enter sends the composed frame.
TEST_F(TesterExchangeTest, EnterOnTheFocusedSendButtonSends) {
  Open();
  Compose("1", 0, "4700", "2");
  // The key press goes straight to the Send button, relying on the focus that opening put there.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QCoreApplication::sendEvent(panel.SendBt, &enter);
  EXPECT_EQ(link.TakeWritten(), kRequest);
}

// The second click adds nothing to what was written, and the timer keeps its period.
TEST_F(TesterExchangeTest, SecondSendWhileWaitingIsIgnored) {
  SendReadRequest();
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), kRequest);
  EXPECT_TRUE(link.TimerActive(Trigger(panel)));
  EXPECT_EQ(link.TimerTicks(Trigger(panel)), TesterReplyTimeoutTicks);
}

// Text typed into the frame field goes out as typed, with CR LF added.
TEST_F(TesterExchangeTest, HandEditedFrameIsSentAsTyped) {
  Open();
  panel.SendEdit->setText(":FF");
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), ":FF\r\n");
  panel.SendEdit->clear();
  // The lone LF ends the wait for ":FF", so the next click is not ignored as a send while waiting
  // and really tests an empty frame.
  link.Deliver("\n");
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), "");
}

// The partial reply is shown as it grows while the timer stays armed. The CR LF ends the wait,
// disarms the timer and is not shown, so a second Send goes out.
TEST_F(TesterExchangeTest, ReplyInTwoBurstsGrowsThenEndsTheWait) {
  SendReadRequest();
  link.Deliver(":0103040");
  EXPECT_EQ(Received(), ":0103040");
  EXPECT_TRUE(link.TimerActive(Trigger(panel)));

  link.Deliver("0FA0064A6\r\n");
  EXPECT_EQ(Received(), ":01030400FA0064A6");
  EXPECT_FALSE(link.TimerActive(Trigger(panel)));
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), std::string(kRequest) + kRequest);
}

// chars are delivered as the reply, and shown is what the reply field must then hold.
struct LineEnd {
  const char* name;
  const char* chars;
  const char* shown;
};

class TesterLineEndTest : public TesterFixture, public ::testing::WithParamInterface<LineEnd> {};

// An LF ends the wait whatever came before it, and a CR before the LF is cut with it.
TEST_P(TesterLineEndTest, LineEndIsCut) {
  SendReadRequest();
  link.Deliver(GetParam().chars);
  EXPECT_EQ(Received(), GetParam().shown);
  EXPECT_FALSE(panel.TesterWaiting());
}

INSTANTIATE_TEST_SUITE_P(Replies, TesterLineEndTest,
                         ::testing::Values(LineEnd{"LoneLF", "\n", ""},
                                           LineEnd{"EmptyLine", "\r\n", ""},
                                           LineEnd{"NoCR", ":01\n", ":01"},
                                           LineEnd{"ExceptionReply", ":0183027A\r\n", ":0183027A"}),
                         [](const auto& info) { return std::string(info.param.name); });

// The time-out discards both buffers once and resets the received text and count, so the next
// reply is not appended to the ":01" that was pending.
TEST_F(TesterExchangeTest, TimeOutDiscardsBuffersAndReports) {
  SendReadRequest();
  link.Deliver(":01");
  link.FireActiveTimer();
  EXPECT_EQ(Received(), "Received Data Time Out");
  EXPECT_EQ(link.discardOutputCount, 1);
  EXPECT_EQ(link.discardInputCount, 1);
  EXPECT_EQ(panel.State().TesterRxText, "");
  EXPECT_EQ(panel.State().TesterRxCount, 0);

  // The next reply starts afresh.
  panel.SendBtClick();
  link.Deliver("OK\r\n");
  EXPECT_EQ(Received(), "OK");
}

TEST_F(TesterExchangeTest, OtherEventsAreIgnored) {
  SendReadRequest();
  link.Deliver(":01");
  // A timer event for another handle and a message code the panel does not handle must both leave
  // the partial reply, the wait and the input buffer as they were.
  panel.SerialLink1Trigger(&link, MsgTriggerTimer, Trigger(panel) + 1, 0);
  panel.SerialLink1Trigger(&link, 0x7E02, Trigger(panel), 0);
  EXPECT_EQ(Received(), ":01");
  EXPECT_TRUE(panel.TesterWaiting());
  EXPECT_EQ(link.discardInputCount, 0);
}

// Clear empties only the reply field, so the composed frame can be sent again without typing it
// anew.
TEST_F(TesterExchangeTest, ClearEmptiesOnlyTheReply) {
  SendReadRequest();
  link.Deliver("OK\r\n");
  panel.SClearBtClick();
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(panel.SendEdit->text(), ":010347000002B3");
}

// Closing with a reply pending closes the port, hides the panel, empties the reply and emits
// closed once. After reopening, Send is not blocked by the old wait.
TEST_F(TesterExchangeTest, CloseEndsTheWaitSoSendWorksAfterReopening) {
  int closed = 0;
  QObject::connect(&panel, &TesterPanel::closed, [&closed] { ++closed; });
  SendReadRequest();
  link.Deliver(":01");
  panel.SExitBtClick();
  EXPECT_FALSE(link.Open());
  EXPECT_FALSE(panel.isVisible());
  EXPECT_EQ(Received(), "");
  EXPECT_EQ(closed, 1);

  Open();
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), std::string(kRequest) + kRequest);
  EXPECT_TRUE(link.TimerActive(Trigger(panel)));
}

// TESTER chosen again while a reply is awaited keeps the timer, so the request still times out.
TEST_F(TesterExchangeTest, ReopeningKeepsTheTimeOutOfARequestInFlight) {
  // Opening again while waiting keeps the same handle and creates no second timer, so firing it
  // still reports the time-out and frees Send.
  SendReadRequest();
  const uint16_t trigger = Trigger(panel);
  Open();
  EXPECT_EQ(Trigger(panel), trigger);
  EXPECT_EQ(link.timers.size(), 1u);
  link.FireActiveTimer();
  EXPECT_EQ(Received(), "Received Data Time Out");
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), std::string(kRequest) + kRequest);
}

// A new port number reopens the link and takes its timers with it: the tester makes a new
// timer and no longer waits for the old request.
TEST_F(TesterExchangeTest, ReopeningOnAnotherPortStartsAfresh) {
  // The handle must change, and the second click writes a second request, which shows the old wait
  // was dropped with the old timers.
  SendReadRequest();
  const uint16_t trigger = Trigger(panel);
  Open(LineChoice{.ComPort = 2});
  EXPECT_EQ(link.ComNumber(), 3);
  EXPECT_NE(Trigger(panel), trigger);
  panel.SendBtClick();
  EXPECT_EQ(link.TakeWritten(), std::string(kRequest) + kRequest);
  EXPECT_TRUE(link.TimerActive(Trigger(panel)));
}

}  // namespace
}  // namespace vidava::testing
