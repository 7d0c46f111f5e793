/*
 * Checks loading of the settings file and the settings code it holds. The first line is read as an
 * integer and decoded into a LineChoice, one decimal digit per setting from the right, with digits
 * out of range clamped. Text that cannot be read throws a runtime_error whose message is the error
 * box text. The operator== and PrintTo let gtest compare LineChoice values and print them on
 * failure.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "tests/app/TempWorkDir.h"
#include "ui/SettingsCode.h"
#include "ui/SettingsFile.h"

namespace vidava {

// All five fields are compared, so a difference in any one setting fails EXPECT_EQ.
bool operator==(const LineChoice& a, const LineChoice& b) {
  return a.ComPort == b.ComPort && a.ComBaudRate == b.ComBaudRate && a.ComParity == b.ComParity &&
         a.ComBitLen == b.ComBitLen && a.ComStopBit == b.ComStopBit;
}

void PrintTo(const LineChoice& c, std::ostream* os) {
  *os << "{port " << c.ComPort << ", baud " << c.ComBaudRate << ", parity " << c.ComParity
      << ", bits " << c.ComBitLen << ", stop " << c.ComStopBit << "}";
}

namespace {

struct SettingsFileCase {
  const char* name;
  std::optional<QByteArray> content;  // nullopt: no file
  LineChoice expected;                // when error is empty
  const char* error;                  // the error box text, empty when the file loads
};

class SettingsFileLoading : public testing::TempWorkDir,
                            public ::testing::WithParamInterface<SettingsFileCase> {};

TEST_P(SettingsFileLoading, GivesTheChoicesOrTheErrorText) {
  const auto& row = GetParam();
  if (row.content) WriteFile(kSettingsFileName, *row.content);
  if (*row.error) {
    try {
      LoadSettingsFile();
      FAIL() << "loaded without an error";
    } catch (const std::runtime_error& e) {
      EXPECT_STREQ(e.what(), row.error);
    }
  } else {
    EXPECT_EQ(LoadSettingsFile(), row.expected);
  }
}

// Digits are read from the right. "120" gives port 0, baud 2, parity 1. "99" clamps port 9 to 7
// and baud 9 to 4. In "35999", parity 9 becomes 2, and the bits (5) and stop (3) digits both
// become 1. "-120" parses but is no valid code, and 99999999999 does not fit an int.
INSTANTIATE_TEST_SUITE_P(
    Files, SettingsFileLoading,
    ::testing::Values(
        SettingsFileCase{"Missing", std::nullopt, {0, 2, 1, 0, 0}, ""},
        SettingsFileCase{"Defaults", "120\r\n", {0, 2, 1, 0, 0}, ""},
        SettingsFileCase{"EveryDigit", "11232\r\n", {2, 3, 2, 1, 1}, ""},
        SettingsFileCase{"ClampsPortAndBaud", "99\r\n", {7, 4, 0, 0, 0}, ""},
        SettingsFileCase{"ClampsStopBitsQuotient", "35999", {7, 4, 2, 1, 1}, ""},
        SettingsFileCase{"NoLineEnd", "3", {3, 0, 0, 0, 0}, ""},
        SettingsFileCase{"OnlyFirstLineCounts", "1\r\n2\r\n", {1, 0, 0, 0, 0}, ""},
        SettingsFileCase{"Letters", "abc\r\n", {}, "'abc' is not a valid integer value"},
        SettingsFileCase{"Empty", "", {}, "'' is not a valid integer value"},
        SettingsFileCase{"Negative", "-120\r\n", {}, "'-120' is not a valid settings code"},
        SettingsFileCase{
            "TooLarge", "99999999999\r\n", {}, "'99999999999' is not a valid integer value"}),
    [](const auto& info) { return std::string(info.param.name); });

// Encoding the defaults gives 120, and decoding 11232 gives back {2, 3, 2, 1, 1}.
TEST(SettingsCode, EncodesOneDigitPerGroupAndDecodesItBack) {
  EXPECT_EQ(EncodeSettingsCode(LineChoice{}), 120);
  const LineChoice all{2, 3, 2, 1, 1};
  EXPECT_EQ(EncodeSettingsCode(all), 11232);
  EXPECT_EQ(DecodeSettingsCode(11232), all);
}

TEST(SettingsCode, ClampsIndexesLikeARadioGroup) {
  // With 8 items the largest index is 7. Any negative value becomes -1, meaning no item is chosen.
  EXPECT_EQ(ClampItemIndex(9, 8), 7);
  EXPECT_EQ(ClampItemIndex(7, 8), 7);
  EXPECT_EQ(ClampItemIndex(-1, 8), -1);
  EXPECT_EQ(ClampItemIndex(-5, 8), -1);
}

}  // namespace
}  // namespace vidava
