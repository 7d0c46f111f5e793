// The parameter download: a memory image read out of a controller and written back one
// register at a time, with each register's data taken from its place in the image, restores
// the controller's settings in either memory layout.
#include <utility>

#include "SimLine.h"

namespace vidava::sim::test {
namespace {

// Where the download takes each register's data from, in the order it writes them.
struct Source {
  int reg;
  int newEntry;
  int oldEntry;
  int oldCoolingEntry;  // when bit 2 (cooling) of entry 105 is set
};

constexpr Source Sources[] = {
    {reg::ControlBits, 10, 105, 105},
    {reg::InputType, 12, 100, 100},
    {reg::ControlMethod, 13, 102, 102},
    {reg::CtrlPeriod, 28, 103, 104},
    {reg::PDOffset, 30, 109, 109},
    {reg::PVOffset, 31, 119, 119},
    {reg::Alarm1Mode, 14, 107, 107},
    {reg::Alarm2Mode, 15, 108, 108},
    {reg::SV, 0, 2, 2},
    {reg::AL1H, 2, 4, 4},
    {reg::AL1L, 4, 6, 6},
    {reg::AL2H, 6, 8, 8},
    {reg::AL2L, 8, 10, 10},
    {reg::RangeHi, 16, 12, 12},
    {reg::RangeLo, 18, 14, 14},
    {reg::KP, 20, 16, 16},
    {reg::KI, 22, 18, 18},
    {reg::KD, 24, 20, 20},
    {reg::Hyst, 26, 22, 24},
    {reg::CurrentHi, 32, 125, 125},
    {reg::CurrentLo, 33, 126, 126},
    {reg::IOffset, 29, 120, 120},
};

// Settings unlike the factory's; one byte where the memory keeps only one.
constexpr std::pair<int, int> Settings[] = {
    {reg::SV, 0x1234},      {reg::AL1H, 0x0101},    {reg::AL1L, 0x0202},    {reg::AL2H, 0x0303},
    {reg::AL2L, 0xFFF6},    {reg::RangeHi, 0x2345}, {reg::RangeLo, 0xF830}, {reg::KP, 0x0456},
    {reg::KI, 0x0123},      {reg::KD, 0x0077},      {reg::Hyst, 0x0033},    {reg::CurrentHi, 0x21},
    {reg::CurrentLo, 0x12}, {reg::IOffset, 0x44},   {reg::InputType, 5},    {reg::ControlMethod, 1},
    {reg::CtrlPeriod, 9},   {reg::PDOffset, 0x31},  {reg::PVOffset, 0x0F},  {reg::Alarm1Mode, 3},
    {reg::Alarm2Mode, 8},   {reg::Unit, 0},         {reg::RunStop, 0},
};

// Word registers up to 470B take two entries, high byte first; the others one byte, and of
// the control bits only the low four.
int DownloadWord(const std::array<int, 256>& memory, const Source& s, bool newLayout) {
  const bool cooling = memory[105] & bits::Cooling;
  const size_t e = static_cast<size_t>(newLayout ? s.newEntry
                                       : cooling ? s.oldCoolingEntry
                                                 : s.oldEntry);
  if (s.reg <= reg::Hyst) return memory[e] << 8 | memory[e + 1];
  return s.reg == reg::ControlBits ? memory[e] & 0x0F : memory[e];
}

struct Case {
  const char* name;
  int station;
  bool cooling;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Case& row, std::ostream* os) {
  *os << row.name;
}

class Download : public SimLine, public ::testing::WithParamInterface<Case> {};

TEST_P(Download, OfTheReadOutMemoryRestoresTheSettings) {
  const Case& c = GetParam();
  for (const auto& [r, value] : Settings) Write(c.station, r, value);
  Write(c.station, reg::HeatCool, c.cooling ? 1 : 0);
  std::vector<int> before;
  for (const Source& s : Sources) before.push_back(Word(c.station, s.reg));

  const std::array<int, 256> memory = ReadMemory(c.station);
  const std::string defaults = ServiceRequest(c.station, reg::LoadDefaults);
  ASSERT_EQ(client_->Exchange(defaults), defaults);
  ASSERT_NE(Word(c.station, reg::SV), 0x1234);

  for (const Source& s : Sources) {
    const std::string request =
        WriteRequest(c.station, s.reg, DownloadWord(memory, s, c.station == NewStation));
    EXPECT_EQ(client_->Exchange(request), request) << "register " << std::hex << s.reg;
  }
  for (size_t i = 0; i < std::size(Sources); ++i) {
    EXPECT_EQ(Word(c.station, Sources[i].reg), before[i])
        << "register " << std::hex << Sources[i].reg;
  }
}

INSTANTIATE_TEST_SUITE_P(Layouts, Download,
                         ::testing::Values(Case{"NewFirmwareHeating", NewStation, false},
                                           Case{"NewFirmwareCooling", NewStation, true},
                                           Case{"OldFirmwareHeating", OldStation, false},
                                           Case{"OldFirmwareCooling", OldStation, true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::sim::test
