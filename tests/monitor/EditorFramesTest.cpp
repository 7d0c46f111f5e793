// The download's frames from a buffer of distinct bytes, in both memory layouts.
#include <gtest/gtest.h>

#include <numeric>

#include "monitor/EditorFrames.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::monitor {
namespace {

// Because every byte equals its index, each data word in a frame names the entries it was taken
// from; for example "0203" is entry 2 in the high byte and entry 3 in the low byte.
ParameterMemory Distinct() {
  ParameterMemory buffer{};
  std::iota(buffer.begin(), buffer.end(), 0);  // entry i holds i
  return buffer;
}

// Data expected in one download write: the newData column is built under marker 0 and the oldData
// column under marker 255.
struct DownloadRow {
  int reg;
  const char* newData;  // marker 0
  const char* oldData;  // marker 255, bit 2 of entry 105 (0x69) clear
};

// In the order they are written: 470F, 4710..4716, 4701..470E.
constexpr DownloadRow Rows[] = {
    {0x470F, "000A", "0009"}, {0x4710, "000C", "0064"}, {0x4711, "000D", "0066"},
    {0x4712, "001C", "0067"}, {0x4713, "001E", "006D"}, {0x4714, "001F", "0077"},
    {0x4715, "000E", "006B"}, {0x4716, "000F", "006C"}, {0x4701, "0001", "0203"},
    {0x4702, "0203", "0405"}, {0x4703, "0405", "0607"}, {0x4704, "0607", "0809"},
    {0x4705, "0809", "0A0B"}, {0x4706, "1011", "0C0D"}, {0x4707, "1213", "0E0F"},
    {0x4708, "1415", "1011"}, {0x4709, "1617", "1213"}, {0x470A, "1819", "1415"},
    {0x470B, "1A1B", "1617"}, {0x470C, "0020", "007D"}, {0x470D, "0021", "007E"},
    {0x470E, "001D", "0078"},
};

// Each step must produce exactly the WriteRequest for its row to station 7. The << step tag tells
// which of the 22 steps differed.
TEST(DownloadFrames, TwentyTwoWritesInBothLayouts) {
  const ParameterMemory buffer = Distinct();
  ASSERT_EQ(std::size(Rows), 22u);
  for (int step = 0; step < 22; ++step) {
    const DownloadRow& row = Rows[step];
    EXPECT_EQ(DownloadFrame(buffer, 0, step, 7), WriteRequest(7, row.reg, row.newData)) << step;
    EXPECT_EQ(DownloadFrame(buffer, 255, step, 7), WriteRequest(7, row.reg, row.oldData)) << step;
  }
  // Station 0 puts address 00 in front of the first step's write to 470F.
  EXPECT_EQ(DownloadFrame(buffer, 0, 0, 0).substr(0, 9), ":0006470F");  // broadcast
}

// Setting bit 2 makes entry 105 0x6D. Under marker 255 this moves the hysteresis and the period to
// other entries, leaves SV alone, and has no effect under marker 0.
TEST(DownloadFrames, OldLayoutWithBit2OfEntry105MovesHysteresisAndPeriod) {
  ParameterMemory buffer = Distinct();
  buffer[105] |= 0x04;
  EXPECT_EQ(DownloadData(buffer, 255, reg::Hyst), "1819");
  EXPECT_EQ(DownloadData(buffer, 255, reg::CtrlPeriod), "0068");
  EXPECT_EQ(DownloadData(buffer, 255, reg::SV), "0203");  // the others stay
  EXPECT_EQ(DownloadData(buffer, 0, reg::Hyst), "1A1B");  // the new layout has no such flag
}

struct ByteCase {
  const char* name;
  int reg;
  uint8_t byte;
  const char* data;
};

class SignedBytes : public ::testing::TestWithParam<ByteCase> {};

// The memory keeps the current limits and the PV offset as one signed byte.
TEST_P(SignedBytes, AreSignExtended) {
  // The buffer is zeroed, so the tested byte is the only nonzero entry. DownloadEntry gives the
  // entry the register reads from under marker 0.
  ParameterMemory buffer{};
  buffer[DownloadEntry(buffer, 0, GetParam().reg)] = GetParam().byte;
  EXPECT_EQ(DownloadData(buffer, 0, GetParam().reg), GetParam().data);
}

// 0xF1 becomes FFF1 (-15) and 0x80 becomes FF80 (-128), while IOffset 0x85 and period 0xF0 are
// only zero-extended. ControlBits keeps just the low nibble, so 0xFB gives 000B.
INSTANTIATE_TEST_SUITE_P(
    Bytes, SignedBytes,
    ::testing::Values(ByteCase{"PVOffsetMinus15", reg::PVOffset, 0xF1, "FFF1"},
                      ByteCase{"PVOffsetPlus127", reg::PVOffset, 0x7F, "007F"},
                      ByteCase{"CurrentHiMinus128", reg::CurrentHi, 0x80, "FF80"},
                      ByteCase{"CurrentLoMinus1", reg::CurrentLo, 0xFF, "FFFF"},
                      ByteCase{"IOffsetStaysUnsigned", reg::IOffset, 0x85, "0085"},
                      ByteCase{"PeriodStaysUnsigned", reg::CtrlPeriod, 0xF0, "00F0"},
                      ByteCase{"ControlBitsLowNibble", reg::ControlBits, 0xFB, "000B"}),
    [](const auto& info) { return std::string(info.param.name); });

// Each factory frame is its fixed text followed by that text's LRC and CR LF.
TEST(FactoryFrames, CarryTheFixedTextsWithTheirChecksum) {
  std::string load = ":017361425D8E", clear = ":011521691A6A";
  EXPECT_EQ(FactoryFrame(1, reg::LoadDefaults), load + FrameLRC(load) + "\r\n");
  EXPECT_EQ(FactoryFrame(1, reg::ClearCalibration), clear + FrameLRC(clear) + "\r\n");
}

}  // namespace
}  // namespace vidava::monitor
