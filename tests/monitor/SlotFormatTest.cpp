// The pure parts of the slot display: digit texts, lamps, output level.
#include <gtest/gtest.h>

#include "monitor/SlotFormat.h"

namespace vidava::monitor {
namespace {

// One table row: the raw register word, whether it is shown with a tenths digit, and the exact
// padded text expected; name becomes the test's suffix.
struct ValueCase {
  const char* name;
  int word;
  bool withDecimal;
  const char* text;
};

class FormatSlotValueTest : public ::testing::TestWithParam<ValueCase> {};

TEST_P(FormatSlotValueTest, PadsToEndFlushRight) {
  const ValueCase& c = GetParam();
  EXPECT_EQ(FormatSlotValue(c.word, c.withDecimal), c.text);
}

// Words from 0x8001 up stand for negatives, so 65535 is minus one tenth; 0x8000 stays positive at
// 3276.8. Whole-unit rows round the tenths half up: 253 is 25.3 and gives 25, 255 gives 26, 995
// (99.5) carries into 100, and 65536-256 (-25.6) gives 26 behind the minus.
INSTANTIATE_TEST_SUITE_P(
    Words, FormatSlotValueTest,
    ::testing::Values(ValueCase{"TwoDigits", 253, true, "   25.3"},
                      ValueCase{"ThreeDigits", 4567, true, " 456.7"},
                      ValueCase{"FourDigitsDropSpace", 23456, true, "2345.6"},
                      ValueCase{"MinusTenth", 65535, true, " -   0.1"},
                      ValueCase{"Zero", 0, true, "     0.0"},
                      ValueCase{"MinusTwoDigits", 65536 - 253, true, " - 25.3"},
                      ValueCase{"MinusThreeDigits", 65536 - 1500, true, "-150.0"},
                      ValueCase{"Hex8000IsPositive", 0x8000, true, "3276.8"},
                      ValueCase{"Hex8001HasNoSign", 0x8001, true, "3276.7"},
                      ValueCase{"WholeRoundsDown", 253, false, "      25"},
                      ValueCase{"WholeRoundsHalfUp", 255, false, "      26"},
                      ValueCase{"WholeRoundsIntoHundreds", 995, false, "    100"},
                      ValueCase{"WholeNegative", 65536 - 256, false, "    - 26"}),
    [](const auto& info) { return std::string(info.param.name); });

// Bits 7 down to 2 each light one lamp in order: 0x80 and 0x40 lime, 0x20 and 0x10 red, 0x08 and
// 0x04 yellow; an unset bit leaves its lamp grey.
TEST(StatusLampColorsTest, EachBitLightsItsOwnLampInItsColour) {
  struct Row {
    int word;
    std::array<QColor, LampCount> lamps;
  };
  const QColor G = colors::Grey, L = colors::Lime, R = colors::Red, Y = colors::Yellow;
  const Row rows[] = {
      {0x00FC, {L, L, R, R, Y, Y}}, {0x0000, {G, G, G, G, G, G}},
      {0x0080, {L, G, G, G, G, G}}, {0x0040, {G, L, G, G, G, G}},
      {0x0020, {G, G, R, G, G, G}}, {0x0010, {G, G, G, R, G, G}},
      {0x0008, {G, G, G, G, Y, G}}, {0x0004, {G, G, G, G, G, Y}},
      {0xFF03, {G, G, G, G, G, G}},  // bits 0, 1 and the high byte are not shown
  };
  // The word is streamed in hex so a failing row names itself.
  for (const Row& row : rows)
    EXPECT_EQ(StatusLampColors(row.word), row.lamps) << std::hex << row.word;
}

// Firmware 0x120 passes the output through; 0x110 divides by the divisor with integer truncation,
// so 99 / 2 gives 49, and a divisor of 0 gives the output undivided.
TEST(SlotOutputLevelTest, OlderFirmwareDividesAndNeverByZero) {
  struct Row {
    const char* name;
    int output, firmware, divisor, shown;
  };
  const Row rows[] = {
      {"new firmware reports percent", 73, 0x120, 4, 73},
      {"old firmware divides", 80, 0x110, 2, 40},
      {"old firmware truncates", 99, 0x110, 2, 49},
      {"divisor 0 shows the undivided value", 80, 0x110, 0, 80},
  };
  for (const Row& row : rows)
    EXPECT_EQ(SlotOutputLevel(row.output, row.firmware, row.divisor), row.shown) << row.name;
}

}  // namespace
}  // namespace vidava::monitor
