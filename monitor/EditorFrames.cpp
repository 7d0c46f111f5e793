#include "monitor/EditorFrames.h"

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::monitor {
namespace {

// The register numbers and the service value packed into the function and data fields.
constexpr std::string_view LoadDefaultsText = "7361425D8E";
constexpr std::string_view ClearCalibrationText = "1521691A6A";

constexpr int SettingsFirst = reg::SV;              // 4701
constexpr int WordSettingsLast = reg::Hyst;         // 4701..470B are whole words in the memory
constexpr int SettingsLast = reg::Alarm2Mode;       // 4716
constexpr int SettingsFromBits = reg::ControlBits;  // the download starts here

// Buffer entries of 4701..4716 in the new and old memory layouts.
struct Entries {
  int newLayout;
  int oldLayout;
};
constexpr std::array<Entries, SettingsLast - SettingsFirst + 1> Layout{{
    {0, 2},    {2, 4},    {4, 6},    {6, 8},    {8, 10},   {16, 12},  {18, 14},  {20, 16},
    {22, 18},  {24, 20},  {26, 22},  {32, 125}, {33, 126}, {29, 120}, {10, 105}, {12, 100},
    {13, 102}, {28, 103}, {30, 109}, {31, 119}, {14, 107}, {15, 108},
}};

// In the old layout bit 2 of entry 105 moves the hysteresis and the control period.
constexpr int OldLayoutFlags = 105;
constexpr int OldLayoutMoved = 0x04;

bool IsSignedByte(int reg) {
  return reg == reg::CurrentHi || reg == reg::CurrentLo || reg == reg::PVOffset;
}

}  // namespace

std::string FactoryFrame(int address, int reg) {
  std::string text = ":";  // then appended: GCC 12 warns (-Wrestrict) on ":" + a temporary
  text += HexByte(address);
  text += reg == reg::LoadDefaults ? LoadDefaultsText : ClearCalibrationText;
  return text + FrameLRC(text) + std::string(CRLF);
}

int DownloadRegister(int step) {
  constexpr int bitsSteps = SettingsLast - SettingsFromBits + 1;  // 470F..4716
  return step < bitsSteps ? SettingsFromBits + step : SettingsFirst + step - bitsSteps;
}

int DownloadEntry(const ParameterMemory& buffer, int layoutMarker, int reg) {
  const Entries& e = Layout[reg - SettingsFirst];
  if (layoutMarker == 0) return e.newLayout;
  if (buffer[OldLayoutFlags] & OldLayoutMoved) {
    if (reg == reg::Hyst) return 24;
    if (reg == reg::CtrlPeriod) return 104;
  }
  return e.oldLayout;
}

std::string DownloadData(const ParameterMemory& buffer, int layoutMarker, int reg) {
  const int e = DownloadEntry(buffer, layoutMarker, reg);
  if (reg <= WordSettingsLast) return HexByte(buffer[e]) + HexByte(buffer[e + 1]);
  int value = buffer[e];
  if (reg == reg::ControlBits) value &= 0x0F;
  // The memory keeps these signed values in one byte; the register wants the whole word.
  if (IsSignedByte(reg) && value >= 0x80) value |= 0xFF00;
  return HexByte(value >> 8) + HexByte(value);
}

std::string DownloadFrame(const ParameterMemory& buffer, int layoutMarker, int step, int address) {
  const int reg = DownloadRegister(step);
  return WriteRequest(address, reg, DownloadData(buffer, layoutMarker, reg));
}

}  // namespace vidava::monitor
