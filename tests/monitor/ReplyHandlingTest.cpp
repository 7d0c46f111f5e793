// How a reply is judged: discarded ones stall until Timer1, broken ones are asked again,
// refused ones are reported, write echoes are compared with the frame sent.
#include <QLabel>
#include <algorithm>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

std::string ExceptionReply(int address, int function, int code) {
  return ":" + HexByte(address) + HexByte(function) + HexByte(code) +
         HexByte(-(address + function + code)) + std::string(CRLF);
}

// Slot 1 connected to station 1; the identification request is on the line.
class ReplyTest : public MonitorFixture {
 protected:
  void SetUp() override {
    bus->AddStation(1, 0x120);
    Connect(1, 1);
    first = bus->TakeRequest();
    ASSERT_EQ(FakeController::Describe(first), "01:471A/2");
  }
  std::string first;
};

struct StallCase {
  const char* name;
  std::string reply;
};

class StallTest : public ReplyTest, public ::testing::WithParamInterface<StallCase> {};

TEST_P(StallTest, DiscardsSilentlyUntilTheNextTimer1Tick) {
  link->Deliver(GetParam().reply);
  EXPECT_EQ(bus->TakeRequest(), "");
  EXPECT_FALSE(exchange().AwaitingReply());
  EXPECT_EQ(engine().ErrorCount(1), 0);
  window->Timer1Timer();
  EXPECT_EQ(bus->TakeRequest(), first);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, StallTest,
    ::testing::Values(StallCase{"NoColon", FakeController::ReadReply(1, {1, 0x120}).substr(1)},
                      StallCase{"OtherStation", FakeController::ReadReply(2, {1, 0x120})},
                      StallCase{"LineFeedOnly", "\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A transceiver turning around leaves bytes before the start character: the reply is taken
// from its last ':' on, as a clean one.
TEST_F(ReplyTest, AReplyAfterLineNoiseIsTaken) {
  link->Deliver(std::string("\0\xFF#~", 4) + FakeController::ReadReply(1, {1, 0x120}));
  const std::string next = bus->TakeRequest();
  EXPECT_NE(next, "");
  EXPECT_NE(next, first);
  EXPECT_EQ(engine().ErrorCount(1), 0);
}

TEST_F(ReplyTest, BatchEndingAfterTheLineFeedDoesNotCompleteTheReply) {
  link->Deliver(FakeController::ReadReply(1, {1, 0x120}) + ":");
  EXPECT_EQ(bus->TakeRequest(), "");
  EXPECT_TRUE(exchange().AwaitingReply());
  EXPECT_TRUE(link->TimerActive(exchange().TimeoutTrigger()));
}

struct RepeatCase {
  const char* name;
  std::string reply;
};

class RepeatTest : public ReplyTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(RepeatTest, AsksAgainAtOnceWithoutCountingAnError) {
  link->Deliver(GetParam().reply);
  EXPECT_EQ(bus->TakeRequest(), first);
  EXPECT_EQ(engine().ErrorCount(1), 0);
  EXPECT_EQ(engine().FirmwareWord(1), 0);
  EXPECT_EQ(window->ErrMess->text(), " No Error");
}

std::string WithWrongLRC() {
  std::string reply = FakeController::ReadReply(1, {1, 0x120});
  reply[reply.size() - 3] = reply[reply.size() - 3] == '0' ? '1' : '0';
  return reply;
}

INSTANTIATE_TEST_SUITE_P(
    Replies, RepeatTest,
    ::testing::Values(RepeatCase{"WrongLRC", WithWrongLRC()},
                      RepeatCase{"CountBeyondData",
                                 ":010304000100" + HexByte(-(1 + 3 + 4 + 1)) + "\r\n"},
                      RepeatCase{"UnknownFunction", ExceptionReply(1, 0x10, 0)}),
    [](const auto& info) { return std::string(info.param.name); });

// Only the answer to the read in flight holds the words it asked; any other count answers
// another request and is a bad reply, never decoded.
class AnotherCountTest : public ReplyTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(AnotherCountTest, IsCountedAsABadReplyAndNotDecoded) {
  link->Deliver(GetParam().reply);
  EXPECT_EQ(engine().FirmwareWord(1), 0);
  EXPECT_FALSE(engine().WriteAllowed(1));
  EXPECT_EQ(engine().ErrorCount(1), 1);
  EXPECT_EQ(engine().TimeoutsInARow(1), 1);  // it counts towards the drop as a time-out does
  EXPECT_EQ(window->ErrMess->text(), "Received data does not match");
  EXPECT_EQ(window->ErrMess->accessibleName(), "Received data does not match");
  EXPECT_EQ(bus->TakeRequest(), first);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, AnotherCountTest,
    ::testing::Values(RepeatCase{"OneWordForTwo", FakeController::RawReadReply(1, {0, 1})},
                      RepeatCase{"OddByteCount", FakeController::RawReadReply(1, {0, 1, 1})},
                      RepeatCase{"ThreeWordsForTwo", FakeController::ReadReply(1, {1, 0x120, 7})},
                      RepeatCase{"FiveWordsForTwo",
                                 FakeController::ReadReply(1, {1, 0x120, 7, 8, 9})}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReplyTest, AStationAnsweringOnlyOtherRequestsIsDroppedLikeASilentOne) {
  for (int n = 0; n < 3; ++n) link->Deliver(FakeController::ReadReply(1, {1}));
  EXPECT_FALSE(engine().Connected(1));
  EXPECT_EQ(engine().ErrorCount(1), 3);
}

// A controller that answers just after the time-out: its reply comes while the next request is
// out. Where that one asks another number of registers, the late reply is a bad reply; the
// slot keeps what its own replies said.
TEST_F(ReplyTest, ALateReplyOfAnotherCountAfterTheNextRequestIsNotDecoded) {
  bus->Answer(first);
  std::string asked = bus->TakeRequest();
  for (int n = 0; n < 5 && FakeController::Describe(asked) != "01:4700/2"; ++n) {
    bus->Answer(asked);
    asked = bus->TakeRequest();
  }
  ASSERT_EQ(FakeController::Describe(asked), "01:4700/2");
  link->FireActiveTimer();  // PV and SV unanswered in time
  ASSERT_EQ(bus->AnswerNext(), "01:4700/2");
  ASSERT_EQ(PV(1), "      25");
  const std::string next = bus->TakeRequest();
  ASSERT_EQ(FakeController::Describe(next), "01:4729/1");
  // The first PV request's reply, after the controller's values changed.
  link->Deliver(FakeController::ReadReply(1, {1, 0x8000}));
  EXPECT_EQ(window->ErrMess->text(), "Received data does not match");
  EXPECT_EQ(engine().ErrorCount(1), 2);
  EXPECT_EQ(engine().AutoTuneState(1), 0);
  EXPECT_EQ(bus->TakeRequest(), next);  // asked again
  bus->Answer(next);
  const std::string status = bus->TakeRequest();
  ASSERT_EQ(FakeController::Describe(status), "01:471C/3");
  // And a one-word reply coming late into the status read: the lamps stay as they were read.
  link->Deliver(FakeController::ReadReply(1, {0xFF}));
  EXPECT_EQ(engine().ErrorCount(1), 3);
  EXPECT_EQ(bus->TakeRequest(), status);
  EXPECT_EQ(PV(1), "      25");
  EXPECT_EQ(SV(1), "      30");
}

struct RefusalCase {
  const char* name;
  int code;
  const char* message;  // ErrMess afterwards; nullptr when no error is counted
  int timeoutRun;
};

class RefusedReadTest : public ReplyTest, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(RefusedReadTest, ShowsItsCodeAndIsAskedAgain) {
  const RefusalCase& c = GetParam();
  link->Deliver(ExceptionReply(1, FunctionReadRefused, c.code));
  const bool counted = c.message != nullptr;
  EXPECT_EQ(window->ErrMess->text(), counted ? c.message : " No Error");
  EXPECT_EQ(engine().ErrorCount(1), counted ? 1 : 0);
  EXPECT_EQ(window->ErrCnt[1]->text(), counted ? "1" : "0");
  EXPECT_EQ(window->RunLED[1]->BrushColor(), counted ? colors::Red : colors::Lime);
  EXPECT_EQ(engine().TimeoutsInARow(1), c.timeoutRun);
  EXPECT_EQ(bus->TakeRequest(), first);
}

INSTANTIATE_TEST_SUITE_P(Codes, RefusedReadTest,
                         ::testing::Values(RefusalCase{"IllegalAddress", exception::IllegalAddress,
                                                       "illegal address ", 0},
                                           RefusalCase{"CodeOfATimeout", TimeoutError,
                                                       "Time out error", 1},
                                           RefusalCase{"CodeZeroIsGood", 0, nullptr, 0},
                                           RefusalCase{"Unlisted", 7, "Unknown error", 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// Slot 1 polling station 1 after its first parameter pass.
class WriteTest : public MonitorFixture {
 protected:
  void SetUp() override {
    bus->AddStation(1, 0x120);
    Connect(1, 1);
    bus->Run(13);
    window->Engine().Write(frame, false);
    bus->AnswerNext();  // the poll already on the line
    ASSERT_EQ(bus->TakeRequest(), frame);
  }
  const std::string frame = WriteRequest(1, reg::SV, 350);
};

TEST_F(WriteTest, EchoStartsANewCycleWithReload) {
  link->Deliver(frame);
  EXPECT_EQ(bus->Run(4),
            (std::vector<std::string>{"01:4700/2", "01:4729/1", "01:471C/3", "01:4702/3"}));
}

TEST_F(WriteTest, AnEchoAfterLineNoiseIsTheEcho) {
  link->Deliver(std::string("\0\xFF#~", 4) + frame);
  EXPECT_EQ(window->ErrCnt[1]->text(), "0");
  EXPECT_EQ(bus->Run(1), std::vector<std::string>{"01:4700/2"});  // the new cycle, no repeat
}

struct FailedWriteCase {
  const char* name;
  std::string reply;
  const char* message;
};

class FailedWriteTest : public WriteTest, public ::testing::WithParamInterface<FailedWriteCase> {};

TEST_P(FailedWriteTest, DropsTheWriteAndReloads) {
  link->Deliver(GetParam().reply);
  EXPECT_EQ(window->ErrMess->text(), GetParam().message);
  EXPECT_EQ(window->ErrCnt[1]->text(), "1");
  // Not repeated; the parameters are read again at the end of the sweep.
  const std::vector<std::string> after = bus->Run(8);
  EXPECT_EQ(std::count(after.begin(), after.end(), "01:W4701"), 0);
  EXPECT_EQ(std::count(after.begin(), after.end(), "01:4702/3"), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, FailedWriteTest,
    ::testing::Values(FailedWriteCase{"EchoDiffers", WriteRequest(1, reg::SV, 351),
                                      "Received data does not match"},
                      FailedWriteCase{"Refused", ExceptionReply(1, FunctionWriteRefused, 3),
                                      "Write data not successed"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::testing
