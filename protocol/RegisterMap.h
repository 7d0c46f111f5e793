#pragma once

#include <array>
#include <string>
#include <string_view>

// The controllers' register block 4700..472F: what each register holds, how its word is
// encoded, the value lists behind the combo boxes, and the service commands.
namespace vidava {

namespace reg {
inline constexpr int PV = 0x4700;
inline constexpr int SV = 0x4701;
inline constexpr int AL1H = 0x4702;
inline constexpr int AL1L = 0x4703;
inline constexpr int AL2H = 0x4704;
inline constexpr int AL2L = 0x4705;
inline constexpr int RangeHi = 0x4706;
inline constexpr int RangeLo = 0x4707;
inline constexpr int KP = 0x4708;
inline constexpr int KI = 0x4709;
inline constexpr int KD = 0x470A;
inline constexpr int Hyst = 0x470B;
inline constexpr int CurrentHi = 0x470C;
inline constexpr int CurrentLo = 0x470D;
inline constexpr int IOffset = 0x470E;
inline constexpr int ControlBits = 0x470F;
inline constexpr int InputType = 0x4710;
inline constexpr int ControlMethod = 0x4711;
inline constexpr int CtrlPeriod = 0x4712;
inline constexpr int PDOffset = 0x4713;
inline constexpr int PVOffset = 0x4714;
inline constexpr int Alarm1Mode = 0x4715;
inline constexpr int Alarm2Mode = 0x4716;
inline constexpr int Unit = 0x4717;
inline constexpr int HeatCool = 0x4718;
inline constexpr int RunStop = 0x4719;
inline constexpr int ComWrite = 0x471A;
inline constexpr int Firmware = 0x471B;  // writing ServiceValue here unlocks
inline constexpr int StatusLamps = 0x471C;
inline constexpr int Status = 0x471D;
inline constexpr int OutputLevel = 0x471E;
inline constexpr int OutputType = 0x4720;
inline constexpr int RTDOffset = 0x4721;
inline constexpr int RTDGain = 0x4722;
inline constexpr int ColdJunction = 0x4723;
inline constexpr int LoadDefaults = 0x4724;
inline constexpr int ClearCalibration = 0x4725;
inline constexpr int TCGain = 0x4726;
inline constexpr int TCOffset = 0x4727;
inline constexpr int AutoTuning = 0x4729;
inline constexpr int ManualOutput = 0x472A;
inline constexpr int MemoryReadOut = 0x472F;
inline constexpr int First = 0x4700;
inline constexpr int Last = 0x472F;
}  // namespace reg

// Firmware words from this one on have register 4729 and report the output in percent.
inline constexpr int NewFirmware = 0x120;
inline bool IsNewFirmware(int firmwareWord) {
  return firmwareWord >= NewFirmware;
}

// Written to 471B it unlocks the calibration registers; to 4724/4725 it runs a factory command.
inline constexpr std::string_view ServiceValue = "7E3D";

enum class Access {
  Read,
  Write,
  ReadWrite,
  ReadAfterUnlock,
  WriteAfterUnlock,
  ReadWriteAfterUnlock
};
enum class Encoding {
  Tenths,
  TenthsDecimalAlways,
  Signed,
  Integer,
  IntegerLowByte,
  Index,
  Bits,
  Firmware,
  Service
};

struct RegisterInfo {
  int address;
  Access access;
  Encoding encoding;
  const char* meaning;
  const char* user;  // the control or window that shows it
};

// Every register the program reads or writes, in address order.
extern const std::array<RegisterInfo, 42> Registers;
// nullptr for 4728, 472B..472E and anything outside the block.
const RegisterInfo* FindRegister(int address);
bool NeedsUnlock(int address);
bool IsReadable(int address);
bool IsWritable(int address);

// Value lists: item index == register code.
extern const std::array<const char*, 19> InputTypeNames;
extern const std::array<const char*, 11> AlarmModeNames;
extern const std::array<const char*, 3> ControlMethodNames;
extern const std::array<const char*, 2> UnitNames;
extern const std::array<const char*, 2> HeatCoolNames;
extern const std::array<const char*, 2> RunStopNames;
extern const std::array<const char*, 2> ComWriteNames;
extern const std::array<const char*, 3> OutputTypeNames;
extern const std::array<const char*, 2> AutoTuningNames;

// Input types whose temperatures carry one decimal (K-Type2, J-Type2, ...).
bool IsDecimalInputType(int code);

// Bits of 470F, 471C and 471D that the program interprets.
namespace bits {
inline constexpr int WriteAllowed = 0x01;       // 470F
inline constexpr int Running = 0x02;            // 470F
inline constexpr int Cooling = 0x04;            // 470F
inline constexpr int UnitC470F = 0x08;          // 470F
inline constexpr int AutoTuning = 0x80;         // 471C
inline constexpr int Output = 0x40;             // 471C
inline constexpr int Alarm1 = 0x20;             // 471C
inline constexpr int Alarm2 = 0x10;             // 471C
inline constexpr int UnitC = 0x08;              // 471C
inline constexpr int UnitF = 0x04;              // 471C
inline constexpr int ParametersCurrent = 0x01;  // 471D: clear means re-read the parameters
}  // namespace bits

// Exception codes carried by a read exception reply.
namespace exception {
inline constexpr int IllegalFunction = 1;
inline constexpr int IllegalAddress = 2;
inline constexpr int IllegalData = 3;
inline constexpr int IllegalCommand = 4;
inline constexpr int IllegalFrame = 11;
inline constexpr int TooFewData = 12;
inline constexpr int TooManyData = 13;
inline constexpr int IllegalAscii = 14;
}  // namespace exception

// The unlock write (471B := 7E3D) and the factory commands, complete with LRC and CR LF.
std::string UnlockRequest(int address);
std::string ServiceRequest(int address, int reg);

}  // namespace vidava
