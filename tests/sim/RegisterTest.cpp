// Reads and writes of the register block as a master sees them on the line.
#include "SimLine.h"

namespace vidava::sim::test {
namespace {

// unlockFirst marks rows whose register accepts writes only after the service unlock, here the
// output type and the calibration words.
struct RoundTrip {
  const char* name;
  int station;
  int reg;
  int value;
  bool unlockFirst;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const RoundTrip& row, std::ostream* os) {
  *os << row.name;
}

// Combines the SimLine bus and client with one table row per test instance.
class RegisterRoundTrip : public SimLine, public ::testing::WithParamInterface<RoundTrip> {};

// The write is echoed exactly and the register then reads back the word written.
TEST_P(RegisterRoundTrip, WriteIsEchoedAndReadsBack) {
  // A good write reply echoes the request frame byte for byte, so the whole reply is compared with
  // the request. The read-back value is the raw 16-bit word, so rows such as 0xFFF6 and 0x8000
  // check that words with the top bit set come back unchanged.
  const RoundTrip& row = GetParam();
  if (row.unlockFirst) {
    ASSERT_EQ(Unlock(row.station), UnlockRequest(row.station));
  }
  const std::string request = WriteRequest(row.station, row.reg, row.value);
  EXPECT_EQ(client_->Exchange(request), request);
  EXPECT_EQ(Word(row.station, row.reg), row.value);
}

// The rows spread over both firmware stations, and the last three go through the unlock first.
INSTANTIATE_TEST_SUITE_P(
    Groups, RegisterRoundTrip,
    ::testing::Values(RoundTrip{"SetValue", NewStation, reg::SV, 0x00FA, false},
                      RoundTrip{"NegativeSetValue", OldStation, reg::SV, 0xFFF6, false},
                      RoundTrip{"AlarmLimit", NewStation, reg::AL2L, 0x8000, false},
                      RoundTrip{"Range", NewStation, reg::RangeLo, 0xF830, false},
                      RoundTrip{"Pid", NewStation, reg::KD, 123, false},
                      RoundTrip{"Hysteresis", OldStation, reg::Hyst, 25, false},
                      RoundTrip{"CurrentLow", NewStation, reg::CurrentLo, 0xFFFE, false},
                      RoundTrip{"InputTypeLast", NewStation, reg::InputType, 18, false},
                      RoundTrip{"ControlMethod", NewStation, reg::ControlMethod, 2, false},
                      RoundTrip{"ControlPeriod", OldStation, reg::CtrlPeriod, 7, false},
                      RoundTrip{"PvOffset", NewStation, reg::PVOffset, 0xFFFB, false},
                      RoundTrip{"AlarmMode", NewStation, reg::Alarm2Mode, 10, false},
                      RoundTrip{"WriteDisable", NewStation, reg::ComWrite, 0, false},
                      RoundTrip{"AutoTuning", NewStation, reg::AutoTuning, 1, false},
                      RoundTrip{"OutputType", NewStation, reg::OutputType, 2, true},
                      RoundTrip{"RtdOffset", OldStation, reg::RTDOffset, 0xFFF1, true},
                      RoundTrip{"TcGain", NewStation, reg::TCGain, 321, true}),
    [](const auto& info) { return std::string(info.param.name); });

// Three written words come back in register order in one read, with a byte count of 2 × 3 = 6.
TEST_F(SimLine, ReadsConsecutiveRegistersWithByteCountTwicePerWord) {
  ASSERT_EQ(Write(NewStation, reg::AL1H, 11), WriteRequest(NewStation, reg::AL1H, 11));
  ASSERT_EQ(Write(NewStation, reg::AL1L, 22), WriteRequest(NewStation, reg::AL1L, 22));
  ASSERT_EQ(Write(NewStation, reg::AL2H, 33), WriteRequest(NewStation, reg::AL2H, 33));
  const Reply r = ParseReply(Read(NewStation, reg::AL1H, 3));
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.byteCount, 6);
  EXPECT_EQ(r.Word(0), 11);
  EXPECT_EQ(r.Word(1), 22);
  EXPECT_EQ(r.Word(2), 33);
}

TEST_F(SimLine, IdentificationCarriesPermissionAndFirmware) {
  // A two-word read at ComWrite returns the permission word and then the firmware word, 0x119 as
  // SetUp gives the old station. The locked station was created with ComWrite 0.
  const Reply r = ParseReply(Read(OldStation, reg::ComWrite, 2));
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.Word(0), 1);
  EXPECT_EQ(r.Word(1), 0x119);
  EXPECT_EQ(Word(LockedStation, reg::ComWrite), 0);
}

// Unit, heating/cooling and run/stop are write-only; the control bits and lamps show them.
TEST_F(SimLine, WriteOnlyModesShowInControlBitsAndLamps) {
  // A fresh station reports write allowed, running and the Celsius unit bit. After unit 0, cooling
  // and stop, only write allowed and cooling remain, the lamps switch from C to F, and the status
  // still flags the parameters as current.
  EXPECT_EQ(Word(NewStation, reg::ControlBits),
            bits::WriteAllowed | bits::Running | bits::UnitC470F);
  EXPECT_EQ(Word(NewStation, reg::StatusLamps) & (bits::UnitC | bits::UnitF), bits::UnitC);
  Write(NewStation, reg::Unit, 0);
  Write(NewStation, reg::HeatCool, 1);
  Write(NewStation, reg::RunStop, 0);
  EXPECT_EQ(Word(NewStation, reg::ControlBits), bits::WriteAllowed | bits::Cooling);
  EXPECT_EQ(Word(NewStation, reg::StatusLamps) & (bits::UnitC | bits::UnitF), bits::UnitF);
  EXPECT_EQ(Word(NewStation, reg::Status) & bits::ParametersCurrent, bits::ParametersCurrent);
}

// A parameter download writes the four control bits back as one word.
TEST_F(SimLine, ControlBitsWriteSetsTheModes) {
  // Writing the bits word is echoed like any write and reads back as written.
  const int bitsWord = bits::WriteAllowed | bits::Cooling;
  ASSERT_EQ(Write(NewStation, reg::ControlBits, bitsWord),
            WriteRequest(NewStation, reg::ControlBits, bitsWord));
  EXPECT_EQ(Word(NewStation, reg::ControlBits), bitsWord);
}

}  // namespace
}  // namespace vidava::sim::test
