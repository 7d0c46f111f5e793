/*
 * Tests the fixed-width text of a record file: a header line of eight address slots and a sample
 * time, sample groups of sixteen characters, right-aligned twelve-hour time stamps, and data lines
 * parsed against a header. HeaderLine and CheckHeader write and check the header, SampleFields
 * plus TimeStamp build a data line, and ReadTimeOfDay with ParseDataLine read the pieces back. The
 * header values are two-character upper-case hexadecimal fields, each followed by two spaces, so a
 * header is 9 × 2 + 8 × 2 = 34 characters.
 */
#include "recording/RecordFormat.h"

#include <gtest/gtest.h>

#include <string>

namespace vidava::recorder {
namespace {

// The parameter name generators want a std::string, while the case tables hold C strings.
std::string Name(const char* name) {
  return name;
}

TEST(HeaderLine, ListsAllEightSlotsAndTheSampleTime) {
  // Slots 1 and 2 hold addresses 1 and 2, the other six are empty, and the sample time of 5 s ends
  // the line as "05".
  const std::string line = HeaderLine({1, 2, 0, 0, 0, 0, 0, 0}, 5);
  EXPECT_EQ(line, "01  02  00  00  00  00  00  00  05");
  EXPECT_EQ(line.size(), HeaderLength);
  // Values are written as upper-case hexadecimal: 255 becomes "FF" and a sample time of 120
  // becomes "78".
  EXPECT_EQ(HeaderLine({0, 0, 3, 0, 0, 0, 0, 255}, 120), "00  00  03  00  00  00  00  FF  78");
}

// The expected address, count and sample time are read only when valid is true, so rejected cases
// leave them at zero.
struct HeaderCase {
  const char* name;
  const char* line;
  bool valid;
  int firstAddress = 0;
  int traceCount = 0;
  int sampleTime = 0;
};

class CheckHeaderTest : public ::testing::TestWithParam<HeaderCase> {};

// FileTraceAddress[0] is slot 1's address as written, even when slot 1 is empty. FileTraceCount
// counts the non-zero slots, so "00  00  03 ..." gives address 0 and count 1.
TEST_P(CheckHeaderTest, AcceptsOnlyHeadersThisProgramWrites) {
  const HeaderCase& c = GetParam();
  const std::optional<RecordHeader> header = CheckHeader(c.line);
  ASSERT_EQ(header.has_value(), c.valid);
  if (!c.valid) return;
  EXPECT_EQ(header->FileTraceAddress[0], c.firstAddress);
  EXPECT_EQ(header->FileTraceCount, c.traceCount);
  EXPECT_EQ(header->FileSampleTime, c.sampleTime);
}

// The accepted headers are exactly 34 characters long, with upper-case digits only and separators
// of exactly two spaces. Their sample time runs from 01 up to 78, which is 120 s, and both 00 and
// 79 are rejected.
INSTANTIATE_TEST_SUITE_P(
    Headers, CheckHeaderTest,
    ::testing::Values(
        HeaderCase{"TwoSlotsAtFiveSeconds", "01  02  00  00  00  00  00  00  05", true, 1, 2, 5},
        HeaderCase{"UpperCase0AIsStationTen", "0A  00  00  00  00  00  00  00  01", true, 10, 1, 1},
        HeaderCase{"LowerCase0aIsRejected", "0a  00  00  00  00  00  00  00  01", false},
        HeaderCase{"OnlySlotThreeUsed", "00  00  03  00  00  00  00  00  01", true, 0, 1, 1},
        HeaderCase{"NoSlotUsed", "00  00  00  00  00  00  00  00  01", true, 0, 0, 1},
        HeaderCase{"SampleTime78IsTheLongest", "01  00  00  00  00  00  00  00  78", true, 1, 1,
                   120},
        HeaderCase{"SampleTime79", "01  00  00  00  00  00  00  00  79", false},
        HeaderCase{"SampleTime00", "01  00  00  00  00  00  00  00  00", false},
        HeaderCase{"OneCharacterShort", "01  00  00  00  00  00  00  00  1", false},
        HeaderCase{"OneCharacterLong", "01  00  00  00  00  00  00  00  01 ", false},
        HeaderCase{"SpaceInsideAnAddress", " 1  00  00  00  00  00  00  00  01", false},
        HeaderCase{"DigitInsideASeparator", "01 000  00  00  00  00  00  00  01", false}),
    [](const auto& info) { return Name(info.param.name); });

// A group is the slot number minus one as a single digit and a space, then each value left-aligned
// in seven characters. For example, "0 " + "-32768 " + "32767  " is 16 characters. NoData is
// written as 32768, one past the largest int16 value.
TEST(SampleFields, EveryGroupIsSixteenCharactersWithLeftAlignedValues) {
  EXPECT_EQ(SampleFields(1, -32768, 32767), "0 -32768 32767  ");
  EXPECT_EQ(SampleFields(8, 0, -5), "7 0      -5     ");
  EXPECT_EQ(SampleFields(2, NoData, NoData), "1 32768  32768  ");
}

struct StampCase {
  const char* name;
  int seconds;
  const char* stamp;
};

class TimeStampTest : public ::testing::TestWithParam<StampCase> {};

// TimeStamp pads on the left to 14 characters. ReadTimeOfDay is given the text without its leading
// spaces, hence the find_first_not_of.
TEST_P(TimeStampTest, IsUsTwelveHourRightAlignedAndReadsBack) {
  const StampCase& c = GetParam();
  EXPECT_EQ(TimeStamp(c.seconds), c.stamp);
  EXPECT_EQ(ReadTimeOfDay(std::string(c.stamp).substr(std::string(c.stamp).find_first_not_of(' '))),
            c.seconds);
}

// The hour has no leading zero and runs 12, 1 … 11. Midnight is 12 AM and noon is 12 PM, and 15 ×
// 3600 + 4 × 60 + 5 = 54245 s reads as "3:04:05 PM".
INSTANTIATE_TEST_SUITE_P(Stamps, TimeStampTest,
                         ::testing::Values(StampCase{"Midnight", 0, "   12:00:00 AM"},
                                           StampCase{"Afternoon", 15 * 3600 + 4 * 60 + 5,
                                                     "    3:04:05 PM"},
                                           StampCase{"Noon", 12 * 3600, "   12:00:00 PM"},
                                           StampCase{"LastSecond", 86399, "   11:59:59 PM"},
                                           StampCase{"Morning", 9 * 3600 + 30, "    9:00:30 AM"}),
                         [](const auto& info) { return Name(info.param.name); });

// The refused texts cover an hour above 12, minute 60, an unknown suffix, a missing seconds field,
// the "End" line and the empty string.
TEST(ReadTimeOfDay, RefusesTextThatIsNoTime) {
  for (const char* text : {"", "13:00:00 PM", "3:60:00 PM", "3:04:05 XM", "3:04 PM", "End"}) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(ReadTimeOfDay(text).has_value());
  }
}

// A data line with one recorded slot is one 16-character group plus a 14-character stamp, so 30
// characters.
TEST(DataLine, OneSlotAtThreeOFivePmIsThirtyCharacters) {
  const std::string line = SampleFields(1, 253, 300) + TimeStamp(15 * 3600 + 4 * 60 + 5);
  EXPECT_EQ(line, "0 253    300        3:04:05 PM");
  EXPECT_EQ(line.size(), 30u);
}

struct LineCase {
  const char* name;
  const char* line;
  DataLine::Kind kind;
  int32_t first = 0;
  int32_t second = 0;
};

class ParseDataLineTest : public ::testing::TestWithParam<LineCase> {};

// Two recorded slots, as in the header "01  00  05  ...".
TEST_P(ParseDataLineTest, ReadsTheProcessValuesOrRefusesTheLine) {
  const LineCase& c = GetParam();
  const RecordHeader header = *CheckHeader("01  00  05  00  00  00  00  00  01");
  const DataLine parsed = ParseDataLine(c.line, header);
  ASSERT_EQ(parsed.kind, c.kind);
  if (c.kind != DataLine::Good) return;
  EXPECT_EQ(parsed.values[0], c.first);
  EXPECT_EQ(parsed.values[1], c.second);
  EXPECT_EQ(parsed.timeText, "3:04:05 PM");
}

// 32768 in a group reads back as NoData, and both "End" and an empty line mean the end of the
// data. A line is Broken when a group lacks its leading space, or a value is a lone minus, holds a
// letter, starts with a space or fills all seven characters. A line is also Broken when the stamp
// is missing or it has fewer groups than the header records.
INSTANTIATE_TEST_SUITE_P(
    Lines, ParseDataLineTest,
    ::testing::Values(
        LineCase{"TwoGroups", "0 253    300    2 -12    0          3:04:05 PM", DataLine::Good, 253,
                 -12},
        LineCase{"Extremes", "0 -32768 32767  2 32767  -32768     3:04:05 PM", DataLine::Good,
                 -32768, 32767},
        LineCase{"DroppedSlotIsNoData", "0 253    300    2 32768  32768      3:04:05 PM",
                 DataLine::Good, 253, NoData},
        LineCase{"End", "End", DataLine::End}, LineCase{"Empty", "", DataLine::End},
        LineCase{"SecondGroupWithoutItsSpace", "0 253    300    2x-12    0          3:04:05 PM",
                 DataLine::Broken},
        LineCase{"LoneMinus", "0 -      300    2 -12    0          3:04:05 PM", DataLine::Broken},
        LineCase{"HexLetterInValue", "0 25A    300    2 -12    0          3:04:05 PM",
                 DataLine::Broken},
        LineCase{"EmptyValue", "0  253   300    2 -12    0          3:04:05 PM", DataLine::Broken},
        LineCase{"ValueFillsItsField", "0 1234567300    2 -12    0          3:04:05 PM",
                 DataLine::Broken},
        LineCase{"ShorterThanTwoGroups", "0 253    300    2 -12    0", DataLine::Broken},
        LineCase{"OneGroupOnly", "0 253    300        3:04:05 PM", DataLine::Broken}),
    [](const auto& info) { return Name(info.param.name); });

}  // namespace
}  // namespace vidava::recorder
