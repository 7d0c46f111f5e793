// Refusals a controller answers with an exception reply, and frames it does not answer at all.
#include "SimLine.h"

namespace vidava::sim::test {
namespace {

// ":" + hex bytes + the LRC of all of them + CR LF, for frames the codec does not build.
std::string RawFrame(std::string_view hex) {
  // The LRC is the two's complement of the byte sum. For "0103470000" the bytes 01+03+47+00+00 add
  // up to 0x4B, and HexByte(-0x4B) writes B5. All six bytes then sum to 0 modulo 256. A trailing
  // odd digit is left out of the sum.
  int sum = 0;
  for (size_t i = 0; i + 1 < hex.size(); i += 2) sum += HexPairValue(hex[i], hex[i + 1]);
  return ":" + std::string(hex) + HexByte(-sum) + "\r\n";
}

// One refused request: the frame sent, the function byte the reply must carry and the exception
// code it must name.
struct Refusal {
  const char* name;
  std::string frame;
  int function;
  int code;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Refusal& row, std::ostream* os) {
  *os << row.name;
}

class ExceptionReplies : public SimLine, public ::testing::WithParamInterface<Refusal> {};

// Eleven characters are the colon, then address, function, code and LRC as two hex digits each,
// then CR LF: 1 + 8 + 2.
TEST_P(ExceptionReplies, CarryFunctionWithBit7AndCode) {
  const Refusal& row = GetParam();
  const std::string reply = client_->Exchange(row.frame);
  const Reply r = ParseReply(reply);
  EXPECT_TRUE(r.hasColon) << reply;
  EXPECT_EQ(r.function, row.function) << reply;
  EXPECT_EQ(r.exceptionCode, row.code) << reply;
  EXPECT_EQ(reply.size(), 11u) << reply;
  int sum = 0;  // the exception reply's own LRC is sound
  // The loop starts after the colon and stops before CR LF. The pairs at 1, 3, 5 and 7 include the
  // reply's LRC, so their sum is 0 modulo 256.
  for (size_t i = 1; i + 2 < reply.size(); i += 2) sum += HexPairValue(reply[i], reply[i + 1]);
  EXPECT_EQ(sum % 256, 0) << reply;
}

// Short names for the two function bytes a refusal carries, so that each table row fits on one
// line.
constexpr int R = FunctionReadRefused;
constexpr int W = FunctionWriteRefused;
using namespace exception;

// Registers off the map, used against their direction or absent on old firmware give
// IllegalAddress. Locks and write permission give IllegalCommand, and values outside their list or
// range give IllegalData. The unknown function 0x10 comes back as 0x90, with bit 7 set.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExceptionReplies,
    ::testing::Values(
        Refusal{"UnusedRegister4728", ReadRequest(1, 0x4728, 1), R, IllegalAddress},
        Refusal{"UnusedRegister472C", ReadRequest(1, 0x472C, 1), R, IllegalAddress},
        Refusal{"BelowTheBlock", ReadRequest(1, 0x46FF, 1), R, IllegalAddress},
        Refusal{"RunsPastTheBlock", ReadRequest(1, 0x472F, 2), R, IllegalAddress},
        Refusal{"SpansAGap", ReadRequest(1, reg::OutputLevel, 2), R, IllegalAddress},
        Refusal{"AutoTuningOnOldFirmware", ReadRequest(OldStation, reg::AutoTuning, 1), R,
                IllegalAddress},
        Refusal{"AutoTuningWriteOnOldFirmware", WriteRequest(OldStation, reg::AutoTuning, 1), W,
                IllegalAddress},
        Refusal{"ReadOfWriteOnlyRunStop", ReadRequest(1, reg::RunStop, 1), R, IllegalAddress},
        Refusal{"ReadOfFactoryCommand", ReadRequest(1, reg::LoadDefaults, 1), R, IllegalAddress},
        Refusal{"WriteOfProcessValue", WriteRequest(1, reg::PV, 5), W, IllegalAddress},
        Refusal{"WriteOfStatusLamps", WriteRequest(1, reg::StatusLamps, 5), W, IllegalAddress},
        Refusal{"CalibrationReadLocked", ReadRequest(1, reg::RTDOffset, 3), R, IllegalCommand},
        Refusal{"CalibrationWriteLocked", WriteRequest(1, reg::TCOffset, 3), W, IllegalCommand},
        Refusal{"ReadOutLocked", ReadRequest(1, reg::MemoryReadOut, 1), R, IllegalCommand},
        Refusal{"FactoryCommandLocked", ServiceRequest(1, reg::LoadDefaults), W, IllegalCommand},
        Refusal{"WritePermissionOff", WriteRequest(LockedStation, reg::SV, 100), W, IllegalCommand},
        Refusal{"UnlockWithPermissionOff", UnlockRequest(LockedStation), W, IllegalCommand},
        Refusal{"InputTypeOutOfList", WriteRequest(1, reg::InputType, 19), W, IllegalData},
        Refusal{"AlarmModeOutOfList", WriteRequest(1, reg::Alarm1Mode, 11), W, IllegalData},
        Refusal{"UnlockWithWrongValue", WriteRequest(1, reg::Firmware, 0x1234), W, IllegalData},
        Refusal{"ManualOutputAbove100", WriteRequest(1, reg::ManualOutput, 101), W, IllegalData},
        Refusal{"ReadOfNoWords", ReadRequest(1, reg::PV, 0), R, IllegalData},
        Refusal{"TooFewData", RawFrame("0103470000"), R, TooFewData},
        Refusal{"TooManyData", RawFrame("01064701000100"), W, TooManyData},
        Refusal{"UnknownFunction", RawFrame("01104701000100"), 0x90, IllegalFunction}),
    [](const auto& info) { return std::string(info.param.name); });

// Pins the whole text: station 01, function 03 with bit 7 set as 83, and code 02, the
// IllegalAddress of the table. The LRC is 7A, since 01 + 83 + 02 is 0x86 and -0x86 is 0x7A as a
// byte.
TEST_F(SimLine, ExceptionReplyIsExactText) {
  EXPECT_EQ(Read(NewStation, 0x4728), ":0183027A\r\n");
}

struct Ignored {
  const char* name;
  std::string frame;
};

// Failures name the row rather than dumping its bytes.
void PrintTo(const Ignored& row, std::ostream* os) {
  *os << row.name;
}

class IgnoredFrames : public SimLine, public ::testing::WithParamInterface<Ignored> {};

// No reply, and the next good request is answered as if nothing had happened.
TEST_P(IgnoredFrames, GetNoReplyAndLeaveTheLineUsable) {
  EXPECT_EQ(client_->Exchange(GetParam().frame, NoReplyWait), "");
  // A good read afterwards shows the ignored frame left nothing half-read on the line.
  EXPECT_TRUE(ParseReply(Read(NewStation, reg::PV, 2)).valid);
}

// Overwrites the two LRC digits, which sit at position 13, after the colon and twelve hex digits.
// ReadRequest(1, reg::PV, 2) ends in B3, as the NoCarriageReturn row spells it, so B4 is one off.
std::string WithLrc(std::string frame, const char* lrc) {
  return frame.replace(13, 2, lrc);
}

// Each row is dropped without a reply: a bad checksum, another or the broadcast address, text that
// is not upper-case hex with an even digit count, a missing CR or colon, or an overlong line.
INSTANTIATE_TEST_SUITE_P(
    Cases, IgnoredFrames,
    ::testing::Values(Ignored{"WrongLrc", WithLrc(ReadRequest(1, reg::PV, 2), "B4")},
                      Ignored{"OtherStation", ReadRequest(9, reg::PV, 2)},
                      Ignored{"LowerCaseHex", ":0103470a0001ab\r\n"},
                      Ignored{"NonHexDigit", ":0103470G0001AC\r\n"},
                      Ignored{"OddDigitCount", ":010347000002B\r\n"},
                      Ignored{"NoCarriageReturn", ":010347000002B3\n"},
                      Ignored{"NoColon", "010347000002B3\r\n"}, Ignored{"OnlyAColon", ":\r\n"},
                      Ignored{"BroadcastRead", ReadRequest(0, reg::PV, 2)},
                      Ignored{"OverlongLine", ":" + std::string(2000, '0') + "\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// A request interrupted by a new start character is dropped; the new one is served.
TEST_F(SimLine, ColonRestartsTheFrame) {
  const std::string request = ReadRequest(NewStation, reg::Firmware, 1);
  // The second colon discards the partial ":0103", so only the complete request after it is
  // answered. 0x120 is the firmware word the new-firmware station reports.
  const Reply r = ParseReply(client_->Exchange(":0103" + request));
  ASSERT_TRUE(r.valid);
  EXPECT_EQ(r.Word(0), 0x120);
}

}  // namespace
}  // namespace vidava::sim::test
