// Write permission, the unlock, the factory commands, the memory read-out and broadcasts.
#include <array>

#include "SimLine.h"

namespace vidava::sim::test {
namespace {

// Parses the reply and returns only its exception code field.
int ExceptionCode(const std::string& reply) {
  return ParseReply(reply).exceptionCode;
}

// With permission off, every write is refused, including ComWrite 0. Only ComWrite 1 is accepted.
// Once it is on, SV and then ComWrite 0 succeed, after which SV writes are refused again and SV
// keeps the 100 from the accepted write.
TEST_F(SimLine, WritePermissionRefusesAllButSwitchingItOn) {
  EXPECT_EQ(ParseReply(Write(LockedStation, reg::SV, 100)).function, FunctionWriteRefused);
  EXPECT_EQ(ParseReply(Write(LockedStation, reg::ComWrite, 0)).function, FunctionWriteRefused);
  EXPECT_EQ(Write(LockedStation, reg::ComWrite, 1), WriteRequest(LockedStation, reg::ComWrite, 1));
  EXPECT_EQ(Write(LockedStation, reg::SV, 100), WriteRequest(LockedStation, reg::SV, 100));
  EXPECT_EQ(Write(LockedStation, reg::ComWrite, 0), WriteRequest(LockedStation, reg::ComWrite, 0));
  EXPECT_EQ(ParseReply(Write(LockedStation, reg::SV, 200)).function, FunctionWriteRefused);
  EXPECT_EQ(Word(LockedStation, reg::SV), 100);
}

// After the unlock, the calibration word reads as its factory 12 and can be written. The SV write
// that follows ends the unlock, so the next calibration read is answered with IllegalCommand.
TEST_F(SimLine, UnlockEndsWithTheNextOrdinaryWrite) {
  ASSERT_EQ(Unlock(NewStation), UnlockRequest(NewStation));
  EXPECT_EQ(Word(NewStation, reg::RTDGain), 12);  // the factory calibration
  EXPECT_EQ(Write(NewStation, reg::RTDGain, 15), WriteRequest(NewStation, reg::RTDGain, 15));
  Write(NewStation, reg::SV, 300);
  EXPECT_EQ(ExceptionCode(Read(NewStation, reg::RTDGain)), exception::IllegalCommand);
}

// Each step of UnlockSeconds - 1 stays under the limit, and the read after it starts the spell
// again. A single step of UnlockSeconds + 1 with no access in between lets the unlock lapse.
TEST_F(SimLine, UnlockLapsesAfterAQuietSpellOnTheModelClock) {
  ASSERT_EQ(Unlock(NewStation), UnlockRequest(NewStation));
  bus_.Step(Station::UnlockSeconds - 1);
  EXPECT_EQ(Word(NewStation, reg::OutputType), 0);  // each access restarts the spell
  bus_.Step(Station::UnlockSeconds - 1);
  EXPECT_EQ(Word(NewStation, reg::OutputType), 0);
  bus_.Step(Station::UnlockSeconds + 1);
  EXPECT_EQ(ExceptionCode(Read(NewStation, reg::OutputType)), exception::IllegalCommand);
}

// The factory commands come in two forms: writes of the service value to 4724/4725, and the
// fixed texts that controllers in the field answer.
std::string FieldForm(int address, int reg) {
  // LoadDefaults gets the first fixed payload and any other register gets the second. The LRC and
  // CR LF are then added as for any frame.
  std::string text =
      ":" + HexByte(address) + (reg == reg::LoadDefaults ? "7361425D8E" : "1521691A6A");
  return text + FrameLRC(text) + std::string(CRLF);
}

// frame is a builder, so each factory test runs once with ServiceRequest and once with FieldForm.
struct FactoryForm {
  const char* name;
  std::string (*frame)(int address, int reg);
};

class FactoryCommand : public SimLine, public ::testing::WithParamInterface<FactoryForm> {
 protected:
  // Every command is built for the new-firmware station.
  std::string Command(int reg) { return GetParam().frame(NewStation, reg); }
};

// SV 0x333 and input type 7 go back to 1000 and 0, while the calibration word written under the
// unlock keeps its 99. The accepted command is answered with its own frame.
TEST_P(FactoryCommand, LoadDefaultsRestoresSettingsButKeepsCalibration) {
  Write(NewStation, reg::SV, 0x333);
  Write(NewStation, reg::InputType, 7);
  Unlock(NewStation);
  Write(NewStation, reg::TCGain, 99);
  ASSERT_EQ(client_->Exchange(Command(reg::LoadDefaults)), Command(reg::LoadDefaults));
  EXPECT_EQ(Word(NewStation, reg::SV), 1000);
  EXPECT_EQ(Word(NewStation, reg::InputType), 0);
  EXPECT_EQ(Word(NewStation, reg::TCGain), 99);
}

TEST_P(FactoryCommand, ClearCalibrationZeroesTheCalibration) {
  Unlock(NewStation);
  ASSERT_EQ(client_->Exchange(Command(reg::ClearCalibration)), Command(reg::ClearCalibration));
  // All five calibration words must read 0 after the command.
  for (int r : {reg::RTDOffset, reg::RTDGain, reg::ColdJunction, reg::TCGain, reg::TCOffset}) {
    EXPECT_EQ(Word(NewStation, r), 0) << std::hex << r;
  }
  // A plain register write of 1 to the clear-calibration register gets IllegalData.
  EXPECT_EQ(ExceptionCode(Write(NewStation, reg::ClearCalibration, 1)), exception::IllegalData);
}

// Without the unlock, either form is refused with function FunctionWriteRefused and
// IllegalCommand, and SV keeps 0x333.
TEST_P(FactoryCommand, IsRefusedAsAWriteWithoutTheUnlock) {
  Write(NewStation, reg::SV, 0x333);
  const Reply reply = ParseReply(client_->Exchange(Command(reg::LoadDefaults)));
  EXPECT_EQ(reply.function, FunctionWriteRefused);
  EXPECT_EQ(reply.exceptionCode, exception::IllegalCommand);
  EXPECT_EQ(Word(NewStation, reg::SV), 0x333);
}

INSTANTIATE_TEST_SUITE_P(Forms, FactoryCommand,
                         ::testing::Values(FactoryForm{"RegisterWrite", ServiceRequest},
                                           FactoryForm{"FieldText", FieldForm}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SimLine, BroadcastIsAppliedByEveryStationAndNotAnswered) {
  // No station answers a broadcast, so the exchange waits only NoReplyWait and gets an empty
  // string. The two stations with write permission apply the value, while the locked one keeps its
  // 1000.
  EXPECT_EQ(client_->Exchange(WriteRequest(Bus::Broadcast, reg::SV, 0x222), NoReplyWait), "");
  EXPECT_EQ(Word(NewStation, reg::SV), 0x222);
  EXPECT_EQ(Word(OldStation, reg::SV), 0x222);
  EXPECT_EQ(Word(LockedStation, reg::SV), 1000);  // its write permission is off
}

// Where each register sits in the memory: the places the parameter download reads back.
struct Place {
  // newEntry and oldEntry are byte indexes in each firmware's memory, and word means two bytes
  // with the high byte first.
  int reg;
  int value;
  int newEntry;
  int oldEntry;
  bool word;
};

// Values are distinct so a misplaced entry shows. For example, SV 0x1234 on new firmware must give
// memory[0] = 0x12 and memory[1] = 0x34, and on old firmware memory[2] and memory[3].
constexpr std::array<Place, 16> Places = {{
    {reg::SV, 0x1234, 0, 2, true},
    {reg::AL1H, 0x0101, 2, 4, true},
    {reg::RangeHi, 0x2345, 16, 12, true},
    {reg::KP, 0x0456, 20, 16, true},
    {reg::KD, 0x0077, 24, 20, true},
    {reg::Hyst, 0x0033, 26, 22, true},
    {reg::CurrentHi, 0x21, 32, 125, false},
    {reg::CurrentLo, 0x12, 33, 126, false},
    {reg::IOffset, 0x44, 29, 120, false},
    {reg::InputType, 5, 12, 100, false},
    {reg::ControlMethod, 1, 13, 102, false},
    {reg::CtrlPeriod, 9, 28, 103, false},
    {reg::PDOffset, 0x31, 30, 109, false},
    {reg::PVOffset, 0x0F, 31, 119, false},
    {reg::Alarm1Mode, 3, 14, 107, false},
    {reg::Alarm2Mode, 8, 15, 108, false},
}};

class MemoryReadOut : public SimLine, public ::testing::WithParamInterface<int> {};

TEST_P(MemoryReadOut, MirrorsTheRegistersInTheLayoutOfTheFirmware) {
  const int station = GetParam();
  const bool newLayout = station == NewStation;
  for (const Place& p : Places) Write(station, p.reg, p.value);
  const std::array<int, 256> memory = ReadMemory(station);
  for (const Place& p : Places) {
    const size_t e = static_cast<size_t>(newLayout ? p.newEntry : p.oldEntry);
    // Word places join the high byte at e with the low byte at e + 1, and byte places read a
    // single entry.
    const int stored = p.word ? memory[e] << 8 | memory[e + 1] : memory[e];
    EXPECT_EQ(stored, p.value) << "register " << std::hex << p.reg;
  }
  // Only the low four bits of the control-bits byte are checked: entry 10 on new firmware, 105 on
  // old.
  const int bitsEntry = memory[newLayout ? 10 : 105];
  EXPECT_EQ(bitsEntry & 0x0F, bits::WriteAllowed | bits::Running | bits::UnitC470F);
  // 256 reads have covered the memory; the next read starts over.
  EXPECT_EQ(Word(station, reg::MemoryReadOut) >> 8, 0);
}

INSTANTIATE_TEST_SUITE_P(Layouts, MemoryReadOut, ::testing::Values(NewStation, OldStation),
                         [](const auto& info) {
                           // Test names show which firmware layout each instance reads.
                           return info.param == NewStation ? "NewFirmware" : "OldFirmware";
                         });

// Old firmware keeps a cooling copy of the hysteresis and period; bit 2 of entry 105 says so.
TEST_F(MemoryReadOut, OldLayoutCoolingUsesTheSecondCopies) {
  // With cooling set, old firmware stores the hysteresis at entries 24–25 and the period at 104,
  // rather than the 22 and 103 used by the Places table.
  Write(OldStation, reg::HeatCool, 1);
  Write(OldStation, reg::Hyst, 0x0155);
  Write(OldStation, reg::CtrlPeriod, 0x0B);
  const std::array<int, 256> memory = ReadMemory(OldStation);
  EXPECT_TRUE(memory[105] & bits::Cooling);
  EXPECT_EQ(memory[24] << 8 | memory[25], 0x0155);
  EXPECT_EQ(memory[104], 0x0B);
}

}  // namespace
}  // namespace vidava::sim::test
