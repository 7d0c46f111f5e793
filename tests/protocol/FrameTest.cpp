/*
 * Checks the ASCII framing helpers: hex byte text, the LRC check sum, read and write request
 * frames, signed and tenths text for 16-bit words, typed entries turned into four hex digits, and
 * taking reply lines apart. Table-driven suites name each case through the lambda given to
 * INSTANTIATE_TEST_SUITE_P. Each expected request frame ends with the same two digits FrameLRC
 * gives for its first twelve, then CR LF.
 */
#include "protocol/Frame.h"

#include <gtest/gtest.h>

#include <string>

namespace vidava {
namespace {

// Only the low eight bits are written, in upper-case digits: 0x1A3 gives "A3" and -1 gives "FF".
TEST(HexByte, KeepsOnlyTheLowByte) {
  EXPECT_EQ(HexByte(0x00), "00");
  EXPECT_EQ(HexByte(0x1A), "1A");
  EXPECT_EQ(HexByte(0x100), "00");
  EXPECT_EQ(HexByte(0x1A3), "A3");
  EXPECT_EQ(HexByte(-1), "FF");
}

TEST(HexPairValue, ReadsUpperCaseDigits) {
  EXPECT_EQ(HexPairValue('0', '0'), 0);
  EXPECT_EQ(HexPairValue('B', '3'), 0xB3);
  EXPECT_EQ(HexPairValue('F', 'F'), 255);
}

struct LrcCase {
  const char* name;
  const char* request;
  const char* lrc;
};

class FrameLRCTest : public ::testing::TestWithParam<LrcCase> {};

// Worked case: 01+03+47+00+00+02 is 0x4D, and 0x100-0x4D is 0xB3; FF+01 sums to 0x100, whose low
// byte 0 gives "00". Pairs after the sixth are ignored.
TEST_P(FrameLRCTest, IsTheTwosComplementOfTheSixPairs) {
  EXPECT_EQ(FrameLRC(GetParam().request), GetParam().lrc);
}

INSTANTIATE_TEST_SUITE_P(Requests, FrameLRCTest,
                         ::testing::Values(LrcCase{"ReadPvSv", ":010347000002", "B3"},
                                           LrcCase{"SumIsMultipleOf256", ":FF0100000000", "00"},
                                           LrcCase{"Unlock", ":0106471B7E3D", "DC"},
                                           LrcCase{"OnlyTheFirstSixPairsCount", ":010347000002FFFF",
                                                   "B3"}),
                         [](const auto& info) { return std::string(info.param.name); });

// One colon, twelve digits, two LRC digits and CR LF make seventeen characters; an int value is
// written as a 16-bit two's complement, so -5 becomes FFFB.
TEST(Requests, ReadAndWriteFramesAreSeventeenCharacters) {
  EXPECT_EQ(ReadRequest(1, 0x4700, 2), ":010347000002B3\r\n");
  EXPECT_EQ(WriteRequest(1, 0x471B, "7E3D"), ":0106471B7E3DDC\r\n");
  EXPECT_EQ(WriteRequest(1, 0x4701, -5), WriteRequest(1, 0x4701, "FFFB"));
}

struct WordCase {
  int word;
  const char* signedText;
  const char* tenths;
  const char* whole;
};

// Words up to 0x8000 read as positive, above it 65536 is subtracted: 0xFFFB is -5, giving "-0.5"
// in tenths and "-0" in whole units, which keeps the sign while truncating toward zero.
TEST(FormatSignedAndTenths, TreatWordsAbove0x8000AsNegative) {
  const WordCase cases[] = {
      {0x0000, "0", "0.0", "0"},
      {255, "255", "25.5", "25"},
      {0x7FFF, "32767", "3276.7", "3276"},
      {0x8000, "32768", "3276.8", "3276"},
      {0x8001, "-32767", "-3276.7", "-3276"},
      {0xFFFB, "-5", "-0.5", "-0"},
      {0xFFFF, "-1", "-0.1", "-0"},
  };
  for (const WordCase& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(FormatSigned(c.word), c.signedText);
    EXPECT_EQ(FormatTenths(c.word, true), c.tenths);
    EXPECT_EQ(FormatTenths(c.word, false), c.whole);
  }
}

struct EntryCase {
  const char* name;
  const char* text;
  bool tenths;
  const char* result;
};

class ParseEntryTest : public ::testing::TestWithParam<EntryCase> {};

// In tenths the entry is scaled by ten: "25.5" is 255 (00FF), "-1.5" is -15 (FFF1), and "12.34"
// stops after one decimal at 123 (007B).
TEST_P(ParseEntryTest, GivesFourHexDigitsOrErr) {
  EXPECT_EQ(ParseEntry(GetParam().text, GetParam().tenths), GetParam().result);
}

// Whole units drop any fraction; 70000 wraps to 4464, which is 0x1170. A lone minus gives 0000 in
// tenths but Err in whole units, and ".5" is 5 in tenths but Err in whole units.
INSTANTIATE_TEST_SUITE_P(
    Entries, ParseEntryTest,
    ::testing::Values(EntryCase{"WholeInTenths", "25", true, "00FA"},
                      EntryCase{"OneDecimalInTenths", "25.5", true, "00FF"},
                      EntryCase{"NegativeInTenths", "-1.5", true, "FFF1"},
                      EntryCase{"ScanStopsAfterFirstDecimal", "12.34", true, "007B"},
                      EntryCase{"LetterIsErr", "1a", true, "Err"},
                      EntryCase{"WholeUnits", "25", false, "0019"},
                      EntryCase{"DecimalDroppedInWholeUnits", "25.5", false, "0019"},
                      EntryCase{"LeadingBlanksAndSign", "  -7", false, "FFF9"},
                      EntryCase{"TrailingBlankIsErr", "7 ", false, "Err"},
                      EntryCase{"PointAtEndIsErr", "3.", false, "Err"},
                      EntryCase{"PointBeforeLetterIsErr", "3.x", true, "Err"},
                      EntryCase{"SecondSignIsErr", "--3", true, "Err"},
                      EntryCase{"LoneMinusInTenths", "-", true, "0000"},
                      EntryCase{"LoneMinusInWholeUnits", "-", false, "Err"},
                      EntryCase{"EmptyText", "", true, "Err"},
                      EntryCase{"EmptyTextWholeUnits", "", false, "Err"},
                      EntryCase{"BlanksOnly", "   ", false, "Err"},
                      EntryCase{"OnlyAFractionInWholeUnits", ".5", false, "Err"},
                      EntryCase{"OnlyAFractionInTenths", ".5", true, "0005"},
                      EntryCase{"TakenModulo65536", "70000", false, "1170"}),
    [](const auto& info) { return std::string(info.param.name); });

// A PV/SV reply from station 1: 253 and 300 tenths.
constexpr const char* kGoodRead = ":01030400FD012CCE\r\n";

// The count byte 04 announces four data bytes, two words: 0x00FD (253) and 0x012C (300). The sum
// 01+03+04+00+FD+01+2C is 0x132, low byte 0x32, so the LRC is 0x100-0x32, 0xCE.
TEST(ParseReply, TakesAGoodReadReplyApart) {
  const Reply r = ParseReply(kGoodRead);
  EXPECT_TRUE(r.hasColon);
  EXPECT_EQ(r.address, 1);
  EXPECT_EQ(r.function, FunctionRead);
  EXPECT_TRUE(r.valid);
  ASSERT_EQ(r.WordCount(), 2u);
  EXPECT_EQ(r.Word(0), 0x00FD);
  EXPECT_EQ(r.Word(1), 0x012C);
  EXPECT_EQ(r.Word(2), 0);  // not held: never read past the data
}

struct BadReplyCase {
  const char* name;
  const char* text;
};

class MalformedReplyTest : public ::testing::TestWithParam<BadReplyCase> {};

// Run under the sanitizers these also prove nothing is read past the text.
TEST_P(MalformedReplyTest, IsNotValidAndHoldsNoWords) {
  // Any rejected reply holds no words, so nothing can be read from data that failed its count,
  // digits or sum.
  const Reply r = ParseReply(GetParam().text);
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(r.WordCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(
    Replies, MalformedReplyTest,
    ::testing::Values(BadReplyCase{"Empty", ""}, BadReplyCase{"ColonOnly", ":"},
                      BadReplyCase{"HeaderOnly", ":0103"},
                      BadReplyCase{"ShorterThanItsCount", ":0103FF00\r\n"},
                      BadReplyCase{"CountWithoutLrc", ":01030400FD012C"},
                      BadReplyCase{"WrongSum", ":01030400FD012CCF\r\n"},
                      BadReplyCase{"BadHexDigit", ":010304G0FD012CCE\r\n"},
                      BadReplyCase{"CountDisagreesWithData", ":01030200FD012CCE\r\n"},
                      BadReplyCase{"CountNotHexBalanced", ":8003/D\r\n"},
                      BadReplyCase{"CountNotHexReachingBack", ":0103/C00\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// Function 0x83 carries the read code 03 with the high bit set; the LRC 7A is 0x100 minus 01+83+02
// (0x86). Fields the text does not reach stay -1, and text not starting with a colon clears
// hasColon.
TEST(ParseReply, ReadsExceptionCodeAndLeavesMissingFieldsUnset) {
  const Reply refused = ParseReply(":0183027A\r\n");
  EXPECT_EQ(refused.function, FunctionReadRefused);
  EXPECT_EQ(refused.exceptionCode, 2);

  const Reply cut = ParseReply(":01");
  EXPECT_EQ(cut.address, 1);
  EXPECT_EQ(cut.function, -1);
  EXPECT_EQ(cut.exceptionCode, -1);
  EXPECT_FALSE(ParseReply("x:010304").hasColon);
}

struct NoisyLineCase {
  const char* name;
  std::string text;
  std::string reply;
};

class ReplyStartTest : public ::testing::TestWithParam<NoisyLineCase> {};

// The last colon wins, so a cut-short earlier start is dropped; with no colon the text is returned
// unchanged.
TEST_P(ReplyStartTest, TakesTheLineFromItsLastColon) {
  EXPECT_EQ(ReplyStart(GetParam().text), GetParam().reply);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, ReplyStartTest,
    ::testing::Values(
        NoisyLineCase{"Clean", kGoodRead, kGoodRead},
        NoisyLineCase{"NoiseBefore", std::string("\0\xFF#~", 4) + kGoodRead, kGoodRead},
        NoisyLineCase{"AnEarlierStartCutShort", ":0103" + std::string(kGoodRead), kGoodRead},
        NoisyLineCase{"NoColon", "\xFF\r\n", "\xFF\r\n"}, NoisyLineCase{"Empty", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// A count of 0xFF announces 255 data bytes; WordCount is 127 because the odd last byte forms no
// word, and word 126 is bytes 252 and 253.
TEST(ParseReply, LongestAnnouncedCountFitsTheRoom) {
  std::string text = ":0103FF";
  int sum = 1 + 3 + 0xFF;
  for (int i = 0; i < 0xFF; ++i) {
    text += HexByte(i);
    sum += i;
  }
  // If the sum's low byte is 0, 256 goes to HexByte, which keeps only the low byte and writes
  // "00".
  text += HexByte(256 - (sum & 0xFF)) + "\r\n";
  const Reply r = ParseReply(text);
  EXPECT_TRUE(r.valid);
  EXPECT_EQ(r.WordCount(), 127u);
  EXPECT_EQ(r.Word(126), 0xFCFD);
}

}  // namespace
}  // namespace vidava
