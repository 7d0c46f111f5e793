// The scan engine on a scripted line with fake controllers.
#include <gtest/gtest.h>

#include "protocol/RegisterMap.h"
#include "scan/ScanEngine.h"
#include "tests/support/FakeController.h"
#include "tests/support/ScriptedLink.h"

namespace vidava::scan {
namespace {

using testing::FakeController;
using testing::ScriptedLink;

// LineText renders this choice as "9600 7E1" and At19200 as "19200 8N1"; the engine's calls to
// Baud() and DataBits() on the link follow whichever choice is being scanned.
constexpr LineChoice At9600{0, 2, 1, 0, 0};   // 7E1
constexpr LineChoice At19200{0, 3, 0, 1, 0};  // 8N1

// The fixture is its own listener: engine_ reports progress, finds, unreadable addresses, the end
// of a scan and link failures straight into the fields below.
class ScanEngineTest : public ::testing::Test, public ScanEngine::Listener {
 protected:
  void SetUp() override {
    // Every trigger the scripted link raises, for characters or timers, goes to the engine, which
    // is the only route by which replies and time-outs reach it.
    link_.SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t data) {
      engine_.SerialLink1Trigger(msg, handle, data);
    });
    link_.SetOpen(true);
    // The exchange must hear of the opening before Start, because the port's opening gives it the
    // time-out timer that the tests read back.
    engine_.Exchange().PortOpened();
  }

  // Answers every request until the scan ends; returns what was asked.
  std::vector<std::string> Drive(const std::function<void()>& beforeEach = [] {}) {
    std::vector<std::string> asked;
    // The 1000 cap ends the loop if the engine never stops. beforeEach runs before each answer, so
    // a test can change the fake between requests.
    while (engine_.Running() && asked.size() < 1000) {
      beforeEach();
      asked.push_back(fake_.AnswerNext());
    }
    return asked;
  }

  void Progress(int done, int total) override { progress_ = {done, total}; }
  void ControllerFound(const FoundController& f) override { found_.push_back(f.address); }
  void AddressUnreadable(int address, const LineChoice&) override {
    unreadable_.push_back(address);
  }
  void ScanFinished() override { ++finished_; }
  void LinkFailed(const std::string& reason) override { failed_ = reason; }

  ScriptedLink link_;
  FakeController fake_{link_};
  ScanEngine engine_{link_, *this};
  std::pair<int, int> progress_;
  std::vector<int> found_, unreadable_;
  int finished_ = 0;
  std::string failed_;
};

TEST_F(ScanEngineTest, FindsEachControllerWithItsIdentityAndNeverWrites) {
  fake_.AddStation(1, 0x120);
  fake_.registers[1][reg::InputType] = 14;
  // As a signed 16-bit value 0xFFC9 is 65481 - 65536 = -55, which the engine keeps as pv -55 in
  // tenths.
  fake_.registers[1][reg::PV] = 0xFFC9;  // -5.5 degrees
  fake_.AddStation(3, 0x119);
  fake_.AddStation(4, 0x120);
  // With a bad checksum, station 4 answers but its identity request cannot be read, so it is asked
  // once and listed as unreadable rather than found.
  fake_.badChecksum.insert(4);
  engine_.Start({1, 2, 3, 4, 5}, {At9600});
  EXPECT_EQ(link_.TimerTicks(engine_.Exchange().TimeoutTrigger()), 1u);
  const std::vector<std::string> asked = Drive();
  EXPECT_EQ(asked, (std::vector<std::string>{"01:471B/1", "01:4710/1", "01:4700/1", "02:471B/1",
                                             "03:471B/1", "03:4710/1", "03:4700/1", "04:471B/1",
                                             "05:471B/1"}));
  // Characters 3 and 4 of each frame are the Modbus function code; 03 is a read, so no frame the
  // scan sent writes a register.
  for (const std::string& frame : link_.written) EXPECT_EQ(frame.substr(3, 2), "03") << frame;
  ASSERT_EQ(engine_.Found().size(), 2u);
  const FoundController& first = engine_.Found()[0];
  EXPECT_EQ(first.address, 1);
  EXPECT_EQ(first.firmware, 0x120);
  EXPECT_EQ(first.inputType, 14);
  EXPECT_EQ(first.pv, -55);
  EXPECT_EQ(LineText(first.line), "9600 7E1");
  EXPECT_EQ(engine_.Found()[1].firmware, 0x119);
  EXPECT_EQ(engine_.Unreadable(), std::vector<int>{4});
  EXPECT_EQ(unreadable_, std::vector<int>{4});
  // One step per address at the single setting: 5 addresses give 5 of 5.
  EXPECT_EQ(progress_, std::make_pair(5, 5));
  EXPECT_EQ(finished_, 1);
}

TEST_F(ScanEngineTest, LaterSettingsAskOnlyTheAddressesNotFound) {
  fake_.AddStation(1, 0x120);
  fake_.AddStation(2, 0x121);
  fake_.silent.insert(2);
  // Station 2 listens at 19200 8N1 only.
  engine_.Start({1, 2}, {At9600, At19200});
  // Station 2 starts silent and is unmuted only once the link has moved to 19200, so the first
  // pass times out on it.
  const std::vector<std::string> scan = Drive([this] {
    if (link_.Baud() == 19200) fake_.silent.erase(2);
  });
  // The second setting asks only address 2, since address 1 was already found, which is why
  // progress counts 4 and not 2 × 2 by address alone.
  EXPECT_EQ(scan, (std::vector<std::string>{"01:471B/1", "01:4710/1", "01:4700/1", "02:471B/1",
                                            "02:471B/1", "02:4710/1", "02:4700/1"}));
  ASSERT_EQ(engine_.Found().size(), 2u);
  EXPECT_EQ(LineText(engine_.Found()[1].line), "19200 8N1");
  EXPECT_EQ(link_.DataBits(), 8);
  EXPECT_EQ(progress_, std::make_pair(4, 4));
}

TEST_F(ScanEngineTest, NoiseWithoutALineEndIsUnreadableUntilFoundAtAnotherSetting) {
  engine_.Start({6}, {At9600, At19200});
  // Clears the first request from the written log, so only what the engine sends after the noise
  // is recorded.
  link_.TakeWritten();
  // No line end arrives, so the time-out fired next finds an unfinished reply and reports address
  // 6 as unreadable at the first setting.
  link_.Deliver("\x7F\xFE?");
  link_.FireActiveTimer();
  EXPECT_EQ(unreadable_, std::vector<int>{6});
  EXPECT_EQ(engine_.Unreadable(), std::vector<int>{6});
  fake_.AddStation(6, 0x120);
  Drive();
  EXPECT_EQ(found_, std::vector<int>{6});
  // Finding the address at the second setting removes it from the unreadable list.
  EXPECT_TRUE(engine_.Unreadable().empty());
}

TEST_F(ScanEngineTest, StopSendsNothingMore) {
  engine_.Start({1, 2, 3}, {At9600});
  EXPECT_EQ(link_.TakeWritten().substr(0, 3), ":01");
  engine_.Stop();
  EXPECT_FALSE(engine_.Running());
  // Stop disarms the time-out, so the reply and expiry delivered below must not make the engine
  // send or report anything.
  EXPECT_FALSE(link_.TimerActive(engine_.Exchange().TimeoutTrigger()));
  link_.Deliver(FakeController::ReadReply(1, {0x120}));
  link_.FireTimer(engine_.Exchange().TimeoutTrigger());
  EXPECT_EQ(link_.TakeWritten(), "");
  EXPECT_TRUE(found_.empty());
  EXPECT_EQ(finished_, 0);
}

TEST_F(ScanEngineTest, AFailedLinkEndsTheScan) {
  engine_.Start({1, 2}, {At9600});
  link_.failWrite = true;
  // The expiry ends address 1 and the engine's request to address 2 then fails to write, which
  // stops the scan and reports the reason.
  link_.FireActiveTimer();
  EXPECT_FALSE(engine_.Running());
  EXPECT_FALSE(failed_.empty());
}

}  // namespace
}  // namespace vidava::scan
