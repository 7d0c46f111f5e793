/*
 * Defines the register table and value lists declared in the header, plus the lookups over them.
 * FindRegister scans the table for an exact address. NeedsUnlock, IsReadable and IsWritable each
 * answer false for an address with no entry. The name arrays are indexed by the code a register
 * holds. The two request builders produce complete write frames carrying ServiceValue.
 */
#include "protocol/RegisterMap.h"

#include <algorithm>

#include "protocol/Frame.h"

namespace vidava {

using A = Access;
using E = Encoding;

// Entries run in address order with no entry for 471F, 4728 or 472B..472E. The size 42 appears in
// both the header and here: too many initializers fail to compile, while too few compile and leave
// trailing entries with address 0 and null strings.
const std::array<RegisterInfo, 42> Registers = {{
    {reg::PV, A::Read, E::Tenths, "process value (PV)", "slot PV"},
    {reg::SV, A::ReadWrite, E::Tenths, "set value (SV)", "SetV"},
    {reg::AL1H, A::ReadWrite, E::Tenths, "alarm 1 upper limit", "UpLimit1"},
    {reg::AL1L, A::ReadWrite, E::Tenths, "alarm 1 lower limit", "DnLimit1"},
    {reg::AL2H, A::ReadWrite, E::Tenths, "alarm 2 upper limit", "UpLimit2"},
    {reg::AL2L, A::ReadWrite, E::Tenths, "alarm 2 lower limit", "DnLimit2"},
    {reg::RangeHi, A::ReadWrite, E::Tenths, "input range high", "UpLimit"},
    {reg::RangeLo, A::ReadWrite, E::Tenths, "input range low", "DnLimit"},
    {reg::KP, A::ReadWrite, E::TenthsDecimalAlways, "PID proportional term", "KP"},
    {reg::KI, A::ReadWrite, E::Integer, "PID integral term", "KI"},
    {reg::KD, A::ReadWrite, E::Integer, "PID derivative term", "KD"},
    {reg::Hyst, A::ReadWrite, E::Tenths, "ON-OFF hysteresis", "Hyst"},
    {reg::CurrentHi, A::ReadWrite, E::Signed, "output current high", "CurrHi"},
    {reg::CurrentLo, A::ReadWrite, E::Signed, "output current low", "CurrLo"},
    {reg::IOffset, A::ReadWrite, E::IntegerLowByte, "integral offset", "SumOffs"},
    {reg::ControlBits, A::Read, E::Bits, "control bits", "editor"},
    {reg::InputType, A::ReadWrite, E::Index, "input (sensor) type", "InputType"},
    {reg::ControlMethod, A::ReadWrite, E::Index, "control method", "CtrlSet"},
    {reg::CtrlPeriod, A::ReadWrite, E::Integer, "control period", "HCPeriodPID"},
    {reg::PDOffset, A::ReadWrite, E::Integer, "PD offset", "PDOffs"},
    {reg::PVOffset, A::ReadWrite, E::TenthsDecimalAlways, "PV offset", "TPOffs"},
    {reg::Alarm1Mode, A::ReadWrite, E::Index, "alarm 1 mode", "ALM1Mode"},
    {reg::Alarm2Mode, A::ReadWrite, E::Index, "alarm 2 mode", "ALM2Mode"},
    {reg::Unit, A::Write, E::Index, "temperature unit", "DegUnit"},
    {reg::HeatCool, A::Write, E::Index, "heating or cooling", "HeatCool"},
    {reg::RunStop, A::Write, E::Index, "run or stop", "RunStop"},
    {reg::ComWrite, A::ReadWrite, E::Index, "communication write permission", "ComWrite"},
    {reg::Firmware, A::ReadWrite, E::Firmware, "firmware version; unlock", "FWVersion"},
    {reg::StatusLamps, A::Read, E::Bits, "status lamps", "slot lamps"},
    {reg::Status, A::Read, E::Bits, "status", "slot"},
    {reg::OutputLevel, A::Read, E::Integer, "output level", "OutQty"},
    {reg::OutputType, A::ReadWriteAfterUnlock, E::Index, "output type", "OutputType"},
    {reg::RTDOffset, A::ReadWriteAfterUnlock, E::TenthsDecimalAlways, "RTD offset", "RTDOfs"},
    {reg::RTDGain, A::ReadWriteAfterUnlock, E::Signed, "RTD gain", "RTDGain"},
    {reg::ColdJunction, A::ReadWriteAfterUnlock, E::TenthsDecimalAlways, "cold-junction offset",
     "ColdOfs"},
    {reg::LoadDefaults, A::WriteAfterUnlock, E::Service, "load default settings", "ClearBt1"},
    {reg::ClearCalibration, A::WriteAfterUnlock, E::Service, "clear manufacturer's calibration",
     "ClearBt2"},
    {reg::TCGain, A::ReadWriteAfterUnlock, E::Signed, "thermocouple gain", "TCGain"},
    {reg::TCOffset, A::ReadWriteAfterUnlock, E::Signed, "thermocouple offset", "TCOfs"},
    {reg::AutoTuning, A::ReadWrite, E::Index, "auto-tuning (new firmware only)", "AT"},
    {reg::ManualOutput, A::Write, E::Integer, "manual output", "OUTQ"},
    {reg::MemoryReadOut, A::ReadAfterUnlock, E::Bits, "parameter-memory read-out",
     "Load to Buffer"},
}};

// A linear scan; addresses are distinct, so at most one entry matches.
const RegisterInfo* FindRegister(int address) {
  auto it = std::find_if(Registers.begin(), Registers.end(),
                         [&](const RegisterInfo& r) { return r.address == address; });
  return it == Registers.end() ? nullptr : &*it;
}

// For example, OutputType 0x4720 needs unlocking, while 0x4728 answers false because it has no
// entry at all.
bool NeedsUnlock(int address) {
  const RegisterInfo* r = FindRegister(address);
  return r && (r->access == A::ReadAfterUnlock || r->access == A::WriteAfterUnlock ||
               r->access == A::ReadWriteAfterUnlock);
}

// Write-only registers such as RunStop are excluded, but MemoryReadOut counts as readable even
// though it is ReadAfterUnlock. Callers check NeedsUnlock separately.
bool IsReadable(int address) {
  const RegisterInfo* r = FindRegister(address);
  return r && r->access != A::Write && r->access != A::WriteAfterUnlock;
}

// Mirror of IsReadable: PV is not writable, while LoadDefaults is.
bool IsWritable(int address) {
  const RegisterInfo* r = FindRegister(address);
  return r && r->access != A::Read && r->access != A::ReadAfterUnlock;
}

// Input-type codes 0..18 index this list; a code outside that range has no name here.
const std::array<const char*, 19> InputTypeNames = {
    "K-Type1", "K-Type2", "J-Type1", "J-Type2", "T-Type1",  "T-Type2",  "E-Type",
    "N-Type",  "R-Type",  "S-Type",  "B-Type",  "JPt100-1", "JPt100-2", "Pt100-1",
    "Pt100-2", "Pt100-3", "L-Type",  "U-Type",  "TXK"};

const std::array<const char*, 11> AlarmModeNames = {
    "Disable",          "Up-Down Limit",     "Up Limit",
    "Down Limit",       "Reverse Up-Down",   "Absolute Up-Down",
    "Absolute Up",      "Absolute Down",     "Standby Up-Down Limit",
    "Standby Up Limit", "Standby Down Limit"};

const std::array<const char*, 3> ControlMethodNames = {"PID", "ON-OFF", "MANUAL"};
// Two-entry lists turn a 0/1 code into its label; for example, a Unit code of 1 reads as C and a
// RunStop code of 1 as RUN.
const std::array<const char*, 2> UnitNames = {"F", "C"};
const std::array<const char*, 2> HeatCoolNames = {"Heat", "Cool"};
const std::array<const char*, 2> RunStopNames = {"STOP", "RUN"};
const std::array<const char*, 2> ComWriteNames = {"Disable", "Allow"};
const std::array<const char*, 3> OutputTypeNames = {"Relay", "Voltage", "Current"};
const std::array<const char*, 2> AutoTuningNames = {"OFF", "ON"};

// Codes 1, 3, 5, 11, 12, 14 and 15 are K-Type2, J-Type2, T-Type2, JPt100-1, JPt100-2, Pt100-2 and
// Pt100-3. Every other code, including out-of-range ones, gives false.
bool IsDecimalInputType(int code) {
  switch (code) {
    case 1:
    case 3:
    case 5:
    case 11:
    case 12:
    case 14:
    case 15:
      return true;
    default:
      return false;
  }
}

// For station 1 this builds ":0106471B7E3D" plus the LRC. The pairs sum to 292, 292 & 0xFF is 36,
// and 256 - 36 gives DC, so the frame is ":0106471B7E3DDC" followed by CR LF, 17 characters.
std::string UnlockRequest(int address) {
  return WriteRequest(address, reg::Firmware, ServiceValue);
}

// Any register is accepted here; the string overload of WriteRequest takes ServiceValue as is.
std::string ServiceRequest(int address, int reg) {
  return WriteRequest(address, reg, ServiceValue);
}

}  // namespace vidava
