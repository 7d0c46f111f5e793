// The sampling engine through the window on a scripted line.
#include <QRegularExpression>
#include <QTimer>
#include <chrono>
#include <thread>

#include "tests/recorder/RecorderFixture.h"

namespace vidava::testing {
namespace {

using SamplingTest = RecorderFixture;

TEST_F(SamplingTest, RequestReadsPvAndSvWithAHalfSecondTimeOut) {
  AddStation(1, 253);
  Start();
  const std::string frame = link->TakeWritten();
  EXPECT_EQ(frame.substr(0, 13), ":010347000002");
  EXPECT_EQ(frame.size(), 17u);
  EXPECT_TRUE(link->TimerActive(window->Engine().Exchange().TimeoutTrigger()));
  EXPECT_EQ(link->TimerTicks(window->Engine().Exchange().TimeoutTrigger()), RecReplyTimeoutTicks);
  EXPECT_EQ(window->Timer1->interval(), 1000);
}

TEST_F(SamplingTest, UnusedSlotsAreSkippedAndTheCycleEndsAfterTheLastUsedOne) {
  SetAddresses({1, 0, 3});
  AddStation(1, 253);
  AddStation(3, uint16_t(-5));  // words of 8000 hex and above are negative
  Start();
  EXPECT_EQ(RunCycle(), "01 03");
  EXPECT_EQ(window->PointsDrawn(), 1);
  EXPECT_EQ(window->DrawnValue(1, 0), 253);
  EXPECT_EQ(window->DrawnValue(3, 0), -5);
  EXPECT_EQ(window->Engine().AskedSlot(), 1);
  EXPECT_TRUE(window->GetLabel->text().startsWith("Refresh Data Time : "));
  bus->registers[1][reg::PV] = 260;
  EXPECT_EQ(Tick(), "01 03");
  EXPECT_EQ(window->PointsDrawn(), 2);
  EXPECT_EQ(window->DrawnValue(1, 1), 260);
}

// A transceiver turning around puts a NUL, 0xFF and junk before the ':'; the reply after it is
// the station's answer.
TEST_F(SamplingTest, AReplyAfterLineNoiseIsTaken) {
  AddStation(1, 253);
  Start();
  ASSERT_FALSE(link->TakeWritten().empty());
  link->Deliver(std::string("\0\xFF#~", 4) + FakeController::ReadReply(1, {253, 300}));
  EXPECT_EQ(window->PointsDrawn(), 1);
  EXPECT_EQ(window->DrawnValue(1, 0), 253);
  EXPECT_EQ(window->Engine().Failures(1), 0);
}

// A cycle that outlasts the sample time is shown in the status, with its time and why it
// matters, not in a box in the middle of the recording.
TEST_F(SamplingTest, ACycleLongerThanTheSampleTimeIsShownInTheStatus) {
  AddStation(1, 253);
  Start();
  RunCycle();
  window->Timer1Timer();
  std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  RunCycle();
  EXPECT_TRUE(window->GetLabel->text().contains(QRegularExpression("  cycle 1\\.[1-9] s$")))
      << window->GetLabel->text().toStdString();
  EXPECT_TRUE(window->GetLabel->toolTip().contains("longer than the 1 s sample time"));
  EXPECT_TRUE(dialogs.shown.empty());
  Tick();
  EXPECT_FALSE(window->GetLabel->text().contains("cycle"));
  EXPECT_TRUE(window->GetLabel->toolTip().isEmpty());
}

TEST_F(SamplingTest, ATickWhileAReplyIsAwaitedDoesNothing) {
  AddStation(1, 253);
  Start();
  ASSERT_FALSE(link->TakeWritten().empty());
  window->Timer1Timer();
  EXPECT_EQ(link->TakeWritten(), "");
  EXPECT_TRUE(window->Engine().RecAwaitingReply());
}

TEST_F(SamplingTest, TheSameAddressInTwoSlotsIsTracedTwiceAndDroppedOnce) {
  SetAddresses({5, 5});
  AddStation(5, 400);
  Start();
  EXPECT_EQ(RunCycle(), "05 05");
  EXPECT_EQ(window->DrawnValue(1, 0), 400);
  EXPECT_EQ(window->DrawnValue(2, 0), 400);
  bus->silent.insert(5);
  EXPECT_EQ(Tick(), "05 05 05 05");
  EXPECT_EQ(window->DrawnStation(1), 0);
  EXPECT_EQ(window->DrawnStation(2), 0);
  EXPECT_EQ(BoxColor(1), QColor(Qt::red));
  EXPECT_EQ(BoxColor(2), QColor(Qt::red));
  EXPECT_EQ(LossMessages(), 1);
}

TEST_F(SamplingTest, TheOnlyControllerDroppedStopsTheRecording) {
  bus->silent.insert(1);
  Start();
  EXPECT_EQ(RunCycle(), "01 01 01 01");
  EXPECT_FALSE(window->RecRunning());
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_EQ(Background(), QColor(0, 255, 0));
  EXPECT_TRUE(window->ComAddr[1]->isEnabled());
  EXPECT_EQ(BoxColor(1), QColor(Qt::red));
  EXPECT_EQ(LossMessages(), 1);
}

TEST_F(SamplingTest, ThreeTimeOutsInARowAreForgivenByAGoodReply) {
  AddStation(1, 253);
  Start();
  for (int i = 0; i < 3; ++i) {
    link->TakeWritten();
    link->FireActiveTimer();
  }
  EXPECT_EQ(RunCycle(), "01");
  EXPECT_EQ(window->Engine().Failures(1), 0);
  EXPECT_EQ(LossMessages(), 0);
}

// Dropping the last used slot completes the cycle with the slots before it.
TEST_F(SamplingTest, DroppingTheLastUsedSlotKeepsRecordingTheOthers) {
  SetAddresses({1, 2});
  AddStation(1, 253);
  AddStation(2, 300);
  Start();
  EXPECT_EQ(RunCycle(), "01 02");
  bus->silent.insert(2);
  bus->registers[1][reg::PV] = 254;
  EXPECT_EQ(Tick(), "01 02 02 02 02");
  EXPECT_TRUE(window->RecRunning());
  EXPECT_EQ(window->PointsDrawn(), 2);
  EXPECT_EQ(window->DrawnValue(1, 1), 254);
  EXPECT_EQ(LossMessages(), 1);
  EXPECT_EQ(Tick(), "01");
  EXPECT_EQ(window->PointsDrawn(), 3);
  EXPECT_TRUE(window->Timer1->isActive());
}

TEST_F(SamplingTest, DroppingAMiddleSlotGoesOnWithTheNext) {
  SetAddresses({1, 2, 3});
  for (int a : {1, 2, 3}) AddStation(a, 100 * a);
  bus->silent.insert(2);
  Start();
  EXPECT_EQ(RunCycle(), "01 02 02 02 02 03");
  EXPECT_EQ(window->PointsDrawn(), 1);
  EXPECT_EQ(Tick(), "01 03");
}

// A controller that answers, but never usefully, is dropped after four answers like a silent
// one, and the others are sampled all along.
struct Garbage {
  const char* name;
  std::string reply;  // station 1's answer
};

class GarbageReplyTest : public RecorderFixture, public ::testing::WithParamInterface<Garbage> {};

TEST_P(GarbageReplyTest, ControllerIsDroppedAfterTheFourthAndTheOthersGoOn) {
  SetAddresses({1, 2});
  AddStation(2, 300);
  Start();
  for (int n = 1; n <= 4; ++n) {
    ASSERT_EQ(link->TakeWritten().substr(0, 3), ":01") << n;
    link->Deliver(GetParam().reply);
    // A bad reply of the station asked is asked again at once; noise and another station's
    // line leave it to the reply time-out.
    if (link->written.size() == size_t(n)) link->FireActiveTimer();
  }
  EXPECT_EQ(window->DrawnStation(1), 0);
  EXPECT_EQ(LossMessages(), 1);
  EXPECT_EQ(RunCycle(), "02");
  EXPECT_EQ(window->PointsDrawn(), 1);
  EXPECT_EQ(window->DrawnValue(2, 0), 300);
  EXPECT_TRUE(window->RecRunning());
}

std::string WithBadLRC(std::string reply) {
  reply[reply.size() - 3] = reply[reply.size() - 3] == '0' ? '1' : '0';
  return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, GarbageReplyTest,
    ::testing::Values(Garbage{"BadChecksum", WithBadLRC(FakeController::ReadReply(1, {253, 300}))},
                      Garbage{"ExceptionReply", ":0183027A\r\n"},
                      Garbage{"TwoBytes", FakeController::RawReadReply(1, {0, 253})},
                      Garbage{"SixBytes", FakeController::RawReadReply(1, {0, 253, 1, 44, 0, 0})},
                      Garbage{"ShorterThanItsCount", ":01030400FD\r\n"},
                      Garbage{"NoColon", "01030400FD012CCB\r\n"},
                      Garbage{"OtherStation", FakeController::ReadReply(9, {253, 300})}),
    [](const auto& info) { return std::string(info.param.name); });

// A line that is not the answer (another station's late reply, noise) neither ends the wait
// nor counts against the station asked; between cycles whatever arrives is dropped unread.
TEST_F(SamplingTest, OnlyTheStationAskedEndsTheWait) {
  SetAddresses({1, 2});
  AddStation(1, 253);
  AddStation(2, 300);
  Start();
  ASSERT_EQ(link->TakeWritten().substr(0, 3), ":01");
  link->Deliver(FakeController::ReadReply(2, {111, 0}));
  link->Deliver("noise\r\n");
  EXPECT_TRUE(window->Engine().RecAwaitingReply());
  EXPECT_TRUE(link->TimerActive(window->Engine().Exchange().TimeoutTrigger()));
  EXPECT_EQ(link->TakeWritten(), "");
  link->Deliver(FakeController::ReadReply(1, {253, 300}));
  EXPECT_EQ(window->Engine().Failures(1), 0);
  EXPECT_EQ(window->DrawnValue(1, 0), 253);
  EXPECT_EQ(RunCycle(), "02");
  EXPECT_EQ(window->PointsDrawn(), 1);

  link->Deliver(FakeController::ReadReply(1, {999, 300}));
  EXPECT_EQ(link->TakeWritten(), "");
  EXPECT_EQ(window->DrawnValue(1, 1), 0);
  EXPECT_EQ(window->Engine().Failures(1), 0);
  EXPECT_EQ(Tick(), "01 02");
  EXPECT_EQ(window->DrawnValue(1, 1), 253);
}

// 600 cycles fill indices 0..599 of a page; the 601st, stored at 600, starts the next page.
TEST_F(SamplingTest, The601stCycleStartsANewPage) {
  SetAddresses({1, 0, 0, 4});
  AddStation(1, 0);
  AddStation(4, 500);
  Start();
  for (int cycle = 0; cycle < PagePoints; ++cycle) {
    bus->registers[1][reg::PV] = uint16_t(cycle);
    if (cycle > 0) window->Timer1Timer();
    ASSERT_EQ(RunCycle(), "01 04") << cycle;
  }
  EXPECT_EQ(window->PointsDrawn(), PagePoints);
  EXPECT_EQ(window->DrawnValue(1, PagePoints - 1), PagePoints - 1);
  EXPECT_EQ(window->PRate->text(), "2 : 1");
  bus->registers[1][reg::PV] = 520;
  EXPECT_EQ(Tick(), "01 04");
  EXPECT_EQ(window->PointsDrawn(), 1);
  EXPECT_EQ(window->DrawnValue(1, 0), 520);
  EXPECT_EQ(window->DrawnValue(4, 0), 500);
  for (int i : {1, 300, 600}) EXPECT_EQ(window->DrawnValue(1, i), 0) << i;
  // The new page is scaled from its first values alone.
  EXPECT_EQ(window->PRate->text(), "1 : 10");
}

}  // namespace
}  // namespace vidava::testing
