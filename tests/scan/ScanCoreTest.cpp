// The scan's pure parts: address lists, settings order, time-outs, reply sorting, the report.
#include <gtest/gtest.h>

#include <set>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "scan/ScanOptions.h"
#include "scan/ScanPlan.h"
#include "scan/ScanReply.h"
#include "scan/ScanReport.h"
#include "tests/support/FakeController.h"

namespace vidava::scan {
namespace {

using testing::FakeController;

// One row of the address table; the instantiation's name lambda turns `name` into the test's
// suffix.
struct AddressCase {
  const char* name;
  const char* text;
  std::vector<int> addresses;  // empty: refused
};

class AddressLists : public ::testing::TestWithParam<AddressCase> {};

// The list keeps written order and drops repeats: "9,1-3,2" gives 9,1,2,3 because 2 already came
// from the range. Any bad item refuses the whole text, and addresses must lie in 1 to 247, so
// "0-3" and "240-248" give nothing while "1,247" passes.
TEST_P(AddressLists, ParseInOrderEachOnce) {
  EXPECT_EQ(ParseAddressList(GetParam().text), GetParam().addresses);
}

INSTANTIATE_TEST_SUITE_P(
    Table, AddressLists,
    ::testing::Values(AddressCase{"Single", "5", {5}}, AddressCase{"Range", "3-6", {3, 4, 5, 6}},
                      AddressCase{"Mixed", "9,1-3,2", {9, 1, 2, 3}},
                      AddressCase{"Ends", "1,247", {1, 247}}, AddressCase{"Zero", "0-3", {}},
                      AddressCase{"Beyond", "240-248", {}}, AddressCase{"Backwards", "6-3", {}},
                      AddressCase{"Empty", "", {}}, AddressCase{"EmptyItem", "1,,2", {}},
                      AddressCase{"Letters", "1-x", {}}, AddressCase{"TrailingComma", "1,", {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The check over all 60 texts proves the current setting is moved to the front rather than tried
// twice. Every entry keeps the current port index.
TEST(ScanPlan, AllSettingsPutTheCurrentFirstAndTryEachOnce) {
  const LineChoice current{2, 3, 0, 1, 0};  // COM3 19200 8N1
  const std::vector<LineChoice> settings = AllSettings(current);
  ASSERT_EQ(settings.size(), 60u);
  EXPECT_EQ(LineText(settings.front()), "19200 8N1");
  std::set<std::string> seen;
  for (const LineChoice& line : settings) {
    EXPECT_EQ(line.ComPort, 2);
    EXPECT_TRUE(seen.insert(LineText(line)).second) << LineText(line);
  }
  EXPECT_EQ(LineText(settings[1]), "2400 7N1");
}

struct TimeoutCase {
  const char* name;
  LineChoice line;
  uint16_t ticks;
};

class ScanTimeouts : public ::testing::TestWithParam<TimeoutCase> {};

// Request, reply and 20 ms must fit in the ticks: 32 characters of 10 bits take 133 ms at
// 2400 baud, 67 ms at 4800 and 33 ms at 9600; 12-bit characters 40 ms at 9600.
TEST_P(ScanTimeouts, CoverRequestReplyAndTurnaround) {
  // With the 20 ms added, 9600 baud with 10-bit characters needs 53 ms and fits one tick, while
  // 12-bit characters need 60 ms and take two.
  EXPECT_EQ(ScanTimeoutTicks(GetParam().line), GetParam().ticks);
}

INSTANTIATE_TEST_SUITE_P(Table, ScanTimeouts,
                         ::testing::Values(TimeoutCase{"At2400", {0, 0, 1, 0, 0}, 3},
                                           TimeoutCase{"At4800", {0, 1, 1, 0, 0}, 2},
                                           TimeoutCase{"At9600", {0, 2, 1, 0, 0}, 1},
                                           TimeoutCase{"At9600_8E2", {0, 2, 1, 1, 1}, 2},
                                           TimeoutCase{"At38400", {0, 4, 0, 1, 0}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

struct ReplyCase {
  const char* name;
  std::string line;
  Answer answer;
  int word;
};

class ReplySorting : public ::testing::TestWithParam<ReplyCase> {};

// Address 7 is the station expected to answer. The word is only compared when the line sorts as a
// Word, since the other rows leave it 0.
TEST_P(ReplySorting, SortsTheAnswerOfAddressSeven) {
  const Classified c = ClassifyLine(GetParam().line, 7);
  EXPECT_EQ(c.answer, GetParam().answer);
  if (c.answer == Answer::Word) {
    EXPECT_EQ(c.word, GetParam().word);
  }
}

// Turns the third character from the end, which lies before the two-character line end, into a
// different digit. The length stays the same but the LRC no longer matches.
std::string WithBadLrc(std::string reply) {
  reply[reply.size() - 3] = reply[reply.size() - 3] == '0' ? '1' : '0';
  return reply;
}

// Only a one-word read reply from station 7 with a correct LRC is a Word, and bytes before the
// colon are skipped. Another station, two words, an exception reply, noise or a cut frame are all
// Unreadable, never Silent.
INSTANTIATE_TEST_SUITE_P(
    Table, ReplySorting,
    ::testing::Values(
        ReplyCase{"Good", FakeController::ReadReply(7, {0x120}), Answer::Word, 0x120},
        ReplyCase{"NoiseBeforeTheColon", "\x7F?" + FakeController::ReadReply(7, {0x119}),
                  Answer::Word, 0x119},
        ReplyCase{"WrongChecksum", WithBadLrc(FakeController::ReadReply(7, {0x120})),
                  Answer::Unreadable, 0},
        ReplyCase{"OtherStation", FakeController::ReadReply(8, {0x120}), Answer::Unreadable, 0},
        ReplyCase{"TwoWords", FakeController::ReadReply(7, {1, 2}), Answer::Unreadable, 0},
        ReplyCase{"Exception", ":078302" + FrameLRC(":078302") + "\r\n", Answer::Unreadable, 0},
        ReplyCase{"Noise", "\x13\x7F\xFEzz\n", Answer::Unreadable, 0},
        ReplyCase{"Short", ":07\n", Answer::Unreadable, 0}),
    [](const auto& info) { return std::string(info.param.name); });

// Any received text, even a partial ":0703", counts as Unreadable, so the address is reported as
// answering.
TEST(ReplySorting, TimeOutIsSilentOnlyWhenNothingCame) {
  EXPECT_EQ(ClassifyTimeout("").answer, Answer::Silent);
  EXPECT_EQ(ClassifyTimeout(":0703").answer, Answer::Unreadable);
}

// The found entries hold address, line, firmware, input type and PV. PV is in tenths (250 prints
// 25.0, -55 prints -5.5). Firmware 0x120 prints "1.20", and 26.96 s rounds to one decimal as 27.0.
TEST(ScanReport, JsonHasTheAgreedShape) {
  ScanReport report;
  report.found.push_back({1, {0, 2, 1, 0, 0}, 0x120, 0, 250});
  report.found.push_back({17, {0, 3, 0, 1, 0}, 0x119, 14, -55});
  report.unreadable = {9, 33};
  report.seconds = 26.96;
  EXPECT_EQ(
      ReportJson(report),
      "{\"found\": [{\"address\": 1, \"baud\": 9600, \"parity\": \"even\", \"data_bits\": 7, "
      "\"stop_bits\": 1, \"firmware\": \"1.20\", \"input_type\": \"K-Type1\", \"pv\": 25.0}, "
      "{\"address\": 17, \"baud\": 19200, \"parity\": \"none\", \"data_bits\": 8, "
      "\"stop_bits\": 1, \"firmware\": \"1.19\", \"input_type\": \"Pt100-2\", \"pv\": -5.5}], "
      "\"unreadable\": [9, 33], \"seconds\": 27.0}\n");
  EXPECT_EQ(ReportJson({}), "{\"found\": [], \"unreadable\": [], \"seconds\": 0.0}\n");
  EXPECT_EQ(ReportText(report),
            "address 1: 9600 7E1, firmware 1.20, K-Type1, PV 25.0\n"
            "address 17: 19200 8N1, firmware 1.19, Pt100-2, PV -5.5\n"
            "address 9: answers, unreadable\n"
            "address 33: answers, unreadable\n"
            "2 controllers found, 2 unreadable, in 27.0 s\n");
}

// In 0x0A05 the high byte prints in decimal and the low byte as two digits. An input type without
// a name prints as "code" and its number.
TEST(ScanReport, NamesOddFirmwareAndInputTypes) {
  EXPECT_EQ(FirmwareText(0x0A05), "10.05");
  EXPECT_EQ(InputTypeText(18), "TXK");
  EXPECT_EQ(InputTypeText(19), "code 19");
}

// With no arguments every address from 1 to 247 is scanned.
TEST(ScanCommandLine, TakesTheLineOptionsAndRefusesBadOnes) {
  const ScanOptions o = ParseScanArguments(
      {"--port", "COM2", "--baud", "38400", "--addresses", "1-3", "--all-settings", "--json"});
  EXPECT_EQ(o.comPort, 2);
  EXPECT_EQ(o.baudIndex, 4);
  EXPECT_EQ(o.addresses, (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(o.allSettings && o.json);
  EXPECT_EQ(ParseScanArguments({}).addresses.size(), 247u);
  // Each case must throw: an address out of range, an option without its value, an unaccepted port
  // or parity, and an unknown option. The first word names the case in the failure output.
  for (const std::vector<std::string>& bad : {std::vector<std::string>{"--addresses", "0"},
                                              {"--addresses"},
                                              {"--port", "COM9"},
                                              {"--parity", "mark"},
                                              {"--frobnicate"}}) {
    EXPECT_THROW(ParseScanArguments(bad), ArgumentError) << bad.front();
  }
}

}  // namespace
}  // namespace vidava::scan
