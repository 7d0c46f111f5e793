// The poll engine without a window, on a scripted line answered by fake controllers: where each
// result is charged, the drop rule, and the writes, upload and download handed to it.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "monitor/PollEngine.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "tests/support/FakeController.h"
#include "tests/support/ScriptedLink.h"

namespace vidava::monitor {
namespace {

using vidava::testing::FakeController;
using vidava::testing::ScriptedLink;

struct Result {
  int slot;
  int code;
  bool operator==(const Result&) const = default;
};

// Notes what the engine reports.
class Recorder : public PollEngine::Listener {
 public:
  void AddressChanged(int slot) override { changed.push_back(slot); }
  void ExchangeEnded(int slot, int code) override {
    if (code != 0) failures.push_back({slot, code});
  }
  void SlotDropped(int slot) override { dropped.push_back(slot); }
  void UploadEnded(int, const ParameterMemory& image, const std::bitset<256>& seen) override {
    uploaded = image;
    uploadSeen = seen;
    ++uploads;
  }
  void DownloadEnded(int written, bool broadcast) override {
    downloads.push_back({written, broadcast ? 1 : 0});
  }

  std::vector<Result> failures;
  std::vector<int> dropped;
  std::vector<int> changed;  // slots whose address changed
  ParameterMemory uploaded{};
  std::bitset<256> uploadSeen;
  int uploads = 0;
  std::vector<Result> downloads;  // {registers written, broadcast}
};

// The engine on a scripted line, as the window wires it.
class PollEngineTest : public ::testing::Test {
 protected:
  PollEngineTest() {
    engine.Exchange().PortOpened();
    link.SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t data) {
      engine.SerialLink1Trigger(msg, handle, data);
    });
  }
  // Stations 1..count on slots 1..count, past identification and the first parameter pass.
  void Start(int count) {
    for (int n = 1; n <= count; ++n) {
      bus.AddStation(n, 0x120);
      engine.AddressEntered(n, n);
    }
    for (int n = 1; n <= count; ++n) engine.Connect(n);
    bus.Run(5 + 4 * count + 8);
  }
  const PollEngine& s() const { return engine; }
  std::string Describe(const std::string& frame) const { return FakeController::Describe(frame); }

  ScriptedLink link;
  Recorder listener;
  PollEngine engine{link, listener};
  FakeController bus{link};
};

// What station 1 does with each request it gets: T stays silent, B answers with a wrong LRC,
// R refuses the read (code 2), A answers; once the script ends it answers. Station 2 always
// answers.
struct ChargeCase {
  const char* name;
  const char* script;
  int errors;      // charged to slot 1
  bool connected;  // slot 1 still polled
};

class ChargeTest : public PollEngineTest, public ::testing::WithParamInterface<ChargeCase> {};

TEST_P(ChargeTest, ChargesTheControllerAskedAndDropsOnlyASilentOne) {
  Start(2);
  std::string script = GetParam().script;
  for (int exchange = 0; exchange < 40; ++exchange) {
    const std::string frame = bus.TakeRequest();
    ASSERT_FALSE(frame.empty()) << exchange;
    if (frame.substr(1, 2) != "01" || script.empty()) {
      bus.Answer(frame);
      continue;
    }
    const char action = script.front();
    script.erase(0, 1);
    if (action == 'T') {
      link.FireActiveTimer();
    } else if (action == 'B') {
      bus.badChecksum.insert(1);
      bus.Answer(frame);
      bus.badChecksum.clear();
    } else if (action == 'R') {
      const std::string refused = ":018302";
      link.Deliver(refused + FrameLRC(refused) + "\r\n");
    } else {
      bus.Answer(frame);
    }
  }
  EXPECT_EQ(s().ErrorCount(1), GetParam().errors);
  EXPECT_EQ(s().Connected(1), GetParam().connected);
  EXPECT_EQ(listener.dropped, GetParam().connected ? std::vector<int>{} : std::vector<int>{1});
  EXPECT_EQ(s().ErrorCount(2), 0);
  EXPECT_TRUE(s().Connected(2));
  for (const Result& failure : listener.failures) EXPECT_EQ(failure.slot, 1);
}

INSTANTIATE_TEST_SUITE_P(
    Scripts, ChargeTest,
    ::testing::Values(ChargeCase{"AnswerBreaksTheRunOfTimeouts", "TTATT", 4, true},
                      ChargeCase{"ThreeTimeoutsInARowDrop", "TTT", 3, false},
                      ChargeCase{"FourthUnusableReplyCountsAsATimeout", "BBBB", 1, true},
                      ChargeCase{"UnusableRepliesFinishARunOfTimeouts", "TTBBBB", 3, false},
                      ChargeCase{"RefusedReadsCountButNeverDrop", "RRRRR", 5, true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(PollEngineTest, AGoodReplyMovesThePollPositionOnAndAFailureRepeatsIt) {
  Start(2);
  std::string frame = bus.TakeRequest();
  for (int n = 0; n < 20 && Describe(frame) != "01:4700/2"; ++n) {
    bus.Answer(frame);
    frame = bus.TakeRequest();
  }
  ASSERT_EQ(Describe(frame), "01:4700/2");
  link.FireActiveTimer();
  frame = bus.TakeRequest();
  EXPECT_EQ(Describe(frame), "01:4700/2");
  EXPECT_EQ(s().Position().slot, 1);
  EXPECT_EQ(s().TimeoutsInARow(1), 1);
  bus.Answer(frame);
  EXPECT_EQ(s().Position().slot, 2);
  EXPECT_EQ(s().TimeoutsInARow(1), 0);
  EXPECT_EQ(Describe(bus.TakeRequest()), "02:4700/2");
}

// During an upload the selected controller is asked, whatever the poll position: its silence
// drops it, not the slot the poll had reached, and ends the upload.
TEST_F(PollEngineTest, ATimeoutDuringAnUploadIsChargedToTheControllerAsked) {
  Start(2);
  engine.Select(2);
  engine.Upload();
  bus.AnswerNext();  // the poll already on the line
  ASSERT_EQ(bus.AnswerNext(), "02:W471B");
  ASSERT_EQ(s().Position().slot, 1);
  bus.silent.insert(2);
  EXPECT_EQ(bus.Run(3), std::vector<std::string>(3, "02:472F/1"));
  EXPECT_EQ(s().ErrorCount(2), 3);
  EXPECT_EQ(listener.dropped, std::vector<int>{2});
  EXPECT_EQ(s().ErrorCount(1), 0);
  EXPECT_TRUE(s().Connected(1));
  EXPECT_NE(s().Running(), Transfer::Uploading);
  EXPECT_EQ(listener.uploads, 1);
  EXPECT_EQ(listener.uploadSeen.count(), 0u);
  EXPECT_EQ(Describe(bus.TakeRequest()).substr(0, 3), "01:");
}

TEST_F(PollEngineTest, UploadFollowsTheUnlockAndHandsOverTheWholeMemory) {
  Start(1);
  engine.Upload();
  bus.AnswerNext();
  EXPECT_EQ(bus.AnswerNext(), "01:W471B");
  for (int cell = 0; cell < 256; ++cell) {
    ASSERT_EQ(Describe(bus.TakeRequest()), "01:472F/1") << cell;
    // The read-out answers with the cell's address in the high byte.
    link.Deliver(FakeController::ReadReply(1, {uint16_t(cell << 8 | (cell ^ 0x5A))}));
  }
  EXPECT_NE(s().Running(), Transfer::Uploading);
  EXPECT_EQ(listener.uploads, 1);
  EXPECT_TRUE(listener.uploadSeen.all());
  EXPECT_EQ(listener.uploaded[0x12], 0x12 ^ 0x5A);
  EXPECT_EQ(Describe(bus.TakeRequest()).substr(0, 3), "01:");
}

struct DownloadCase {
  const char* name;
  bool broadcast;  // paced by the time-out; else by the selected controller's echoes
};

class DownloadTest : public PollEngineTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadTest, WritesTheGivenFramesAndEndsWithTheNormalTimeout) {
  Start(1);
  const int target = GetParam().broadcast ? 0 : 1;
  std::vector<std::string> frames;
  for (int step = 0; step < DownloadSteps; ++step)
    frames.push_back(WriteRequest(target, reg::SV, step));
  engine.Download(frames, GetParam().broadcast);
  EXPECT_EQ(engine.Exchange().TimeoutTicks(), DownloadTimeoutTicks);
  bus.AnswerNext();  // the poll already on the line
  for (int step = 0; step < DownloadSteps; ++step) {
    ASSERT_EQ(bus.TakeRequest(), frames[step]) << step;
    EXPECT_EQ(link.TimerTicks(engine.Exchange().TimeoutTrigger()), DownloadTimeoutTicks);
    if (GetParam().broadcast)
      link.FireActiveTimer();
    else
      link.Deliver(frames[step]);
  }
  EXPECT_EQ(s().Running(), Transfer::None);
  EXPECT_EQ(engine.Exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_EQ(listener.downloads,
            (std::vector<Result>{{GetParam().broadcast ? 0 : 22, GetParam().broadcast}}));
  EXPECT_TRUE(listener.failures.empty());
  // Polling resumes with the controllers identified again (the input type may have changed)
  // and the parameters are read back.
  const std::vector<std::string> after = bus.Run(11);
  EXPECT_EQ(std::vector<std::string>(after.begin(), after.begin() + 2),
            (std::vector<std::string>{"01:471A/2", "01:4710/1"}));
  EXPECT_EQ(after.back(), "01:4702/3");
  EXPECT_EQ(link.TimerTicks(engine.Exchange().TimeoutTrigger()), ReplyTimeoutTicks);
}

INSTANTIATE_TEST_SUITE_P(Targets, DownloadTest,
                         ::testing::Values(DownloadCase{"Broadcast", true},
                                           DownloadCase{"SelectedSlot", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The editor's single writes go out between a download's frames, none of which is skipped or
// overwritten; no second transfer starts while one runs.
TEST_F(PollEngineTest, SingleWritesGoBetweenADownloadsFramesAndNoSecondTransferStarts) {
  Start(1);
  std::vector<std::string> frames;
  for (int step = 0; step < DownloadSteps; ++step) frames.push_back(WriteRequest(1, reg::SV, step));
  ASSERT_TRUE(engine.Download(frames, false));
  EXPECT_FALSE(engine.Upload());
  EXPECT_FALSE(engine.Download(frames, true));
  bus.AnswerNext();  // the poll already on the line
  std::vector<std::string> sent;
  while (engine.Running() != Transfer::None && sent.size() < 40) {
    if (sent.size() == 3) engine.RequestUnlock(true);  // a key press in an unlock-first field
    if (sent.size() == 7) engine.Write(WriteRequest(1, reg::KP, 5), false);
    sent.push_back(bus.TakeRequest());
    bus.Answer(sent.back());
  }
  // Each goes out after the frame already on the line when it was queued.
  std::vector<std::string> expected = frames;
  expected.insert(expected.begin() + 4, UnlockRequest(1));
  expected.insert(expected.begin() + 8, WriteRequest(1, reg::KP, 5));
  EXPECT_EQ(sent, expected);
  EXPECT_EQ(listener.downloads, (std::vector<Result>{{DownloadSteps, 0}}));
}

// An upload whose unlock fails cannot read the memory: it ends with nothing received instead of
// waiting for ever, and the poll goes on.
TEST_F(PollEngineTest, AnUploadWhoseUnlockIsRefusedEndsWithNothingReceived) {
  Start(1);
  ASSERT_TRUE(engine.Upload());
  bus.AnswerNext();  // the poll already on the line
  ASSERT_EQ(bus.TakeRequest(), UnlockRequest(1));
  const std::string refused = ":01" + HexByte(FunctionWriteRefused) + "03";
  link.Deliver(refused + FrameLRC(refused) + "\r\n");
  EXPECT_EQ(engine.Running(), Transfer::None);
  EXPECT_EQ(listener.uploads, 1);
  EXPECT_EQ(listener.uploadSeen.count(), 0u);
  EXPECT_EQ(listener.failures, (std::vector<Result>{{1, WriteRefused}}));
  EXPECT_NE(Describe(bus.TakeRequest()), "01:472F/1");
}

// A transfer ends with its window: what the next opening finds is the normal time-out.
TEST_F(PollEngineTest, StopAndResetEndATransferWithoutAWord) {
  Start(1);
  engine.Download(std::vector<std::string>(DownloadSteps, WriteRequest(0, reg::SV, 1)), true);
  bus.AnswerNext();
  link.FireActiveTimer();
  engine.Stop();
  EXPECT_EQ(s().Running(), Transfer::None);
  EXPECT_NE(s().Running(), Transfer::Broadcasting);
  EXPECT_EQ(engine.Exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_TRUE(listener.downloads.empty());
  engine.Reset();
  EXPECT_EQ(s().ConnectedCount(), 0);
  EXPECT_EQ(engine.Exchange().TimeoutTicks(), ReplyTimeoutTicks);
}

// A transfer belongs to the controller it started on. Slot 1 (station 1) runs an upload or a
// Write to Select; half-way the user selects slot 2, cancels slot 1, or station 1 refuses.
enum class Disturb { SelectOther, CancelItsSlot, Refuse };

struct TransferCase {
  const char* name;
  bool upload;
  Disturb disturb;
  bool completes;  // else it ends incomplete and slot 2 is polled on
};

class TransferTest : public PollEngineTest, public ::testing::WithParamInterface<TransferCase> {
 protected:
  // Answers the transfer's requests; at step half, disturbs it. Returns what went to station 2
  // while the transfer ran.
  std::vector<std::string> Run(const TransferCase& c, int steps, int half) {
    std::vector<std::string> toOther;
    for (int step = 0; step < steps && s().Running() != Transfer::None; ++step) {
      if (step == half && c.disturb == Disturb::SelectOther) engine.Select(2);
      if (step == half && c.disturb == Disturb::CancelItsSlot) engine.Cancel(1);
      const std::string frame = bus.TakeRequest();
      if (frame.substr(1, 2) == "02") toOther.push_back(Describe(frame));
      if (step == half && c.disturb == Disturb::Refuse) {
        const std::string refused = ":018302";
        link.Deliver(refused + FrameLRC(refused) + "\r\n");
      } else if (c.upload && frame.substr(1, 2) == "01") {
        link.Deliver(FakeController::ReadReply(1, {uint16_t(step << 8 | 0x33)}));
      } else {
        bus.Answer(frame);
      }
    }
    return toOther;
  }
};

TEST_P(TransferTest, StaysOnItsControllerOrEndsIncomplete) {
  const TransferCase& c = GetParam();
  Start(2);
  engine.Select(1);
  if (c.upload) {
    engine.Upload();
    bus.AnswerNext();  // the poll already on the line
    ASSERT_EQ(bus.AnswerNext(), "01:W471B");
  } else {
    std::vector<std::string> frames;
    for (int step = 0; step < DownloadSteps; ++step)
      frames.push_back(WriteRequest(1, reg::SV, step));
    engine.Download(frames, false);
    bus.AnswerNext();
  }
  const int steps = c.upload ? 256 : DownloadSteps;
  EXPECT_TRUE(Run(c, steps, steps / 2).empty());
  EXPECT_EQ(s().Running(), Transfer::None);
  EXPECT_EQ(engine.Exchange().TimeoutTicks(), ReplyTimeoutTicks);
  if (c.upload) {
    ASSERT_EQ(listener.uploads, 1);
    EXPECT_EQ(listener.uploadSeen.all(), c.completes);
    if (!c.completes) {
      EXPECT_EQ(listener.uploadSeen.count(), 128u);
    }
  } else {
    ASSERT_EQ(listener.downloads.size(), 1u);
    EXPECT_EQ(listener.downloads[0].slot == DownloadSteps, c.completes);  // registers written
  }
  // Polling of the other slot goes on.
  std::set<std::string> asked;
  for (const std::string& one : bus.Run(20)) asked.insert(one.substr(0, 3));
  EXPECT_TRUE(asked.count("02:"));
  EXPECT_EQ(s().ErrorCount(2), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TransferTest,
    ::testing::Values(
        TransferCase{"UploadWithAnotherSlotSelected", true, Disturb::SelectOther, true},
        TransferCase{"UploadOfACancelledSlot", true, Disturb::CancelItsSlot, false},
        TransferCase{"UploadReadRefused", true, Disturb::Refuse, false},
        TransferCase{"DownloadWithAnotherSlotSelected", false, Disturb::SelectOther, true},
        TransferCase{"DownloadToACancelledSlot", false, Disturb::CancelItsSlot, false}),
    [](const auto& info) { return std::string(info.param.name); });

// A new address typed for a slot whose controller times out is taken at the next failure, as
// another controller: reported, identified, its parameters read.
TEST_F(PollEngineTest, ANewAddressForASilentSlotIsTakenAsAnotherController) {
  bus.AddStation(1, 0x120);
  bus.AddStation(2, 0x119);
  engine.Connect(1);
  bus.Run(13);
  bus.silent.insert(1);
  engine.AddressEntered(1, 2);
  bus.AnswerNext();  // times out
  EXPECT_EQ(s().Address(1), 2);
  EXPECT_EQ(listener.changed, std::vector<int>{1});
  const std::string identify = bus.TakeRequest();
  EXPECT_EQ(Describe(identify), "02:471A/2");  // identification first
  bus.Answer(identify);
  const std::vector<std::string> after = bus.Run(12);
  EXPECT_NE(std::find(after.begin(), after.end(), "02:4702/3"), after.end());  // its parameters
  EXPECT_TRUE(s().Connected(1));
}

}  // namespace
}  // namespace vidava::monitor
