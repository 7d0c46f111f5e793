/*
 * Checks BuildTestFrame against a table in which each case gives the address, command index,
 * register and data text, and either the exact frame expected or nullptr when no value may come
 * back. The cases cover good frames, including one-digit address and data that are padded, and
 * refusals for empty, non-hex, lower-case and too-long fields and for command indexes outside 0
 * and 1.
 */
#include "tester/TestFrame.h"

#include <gtest/gtest.h>

namespace vidava::tester {
namespace {

struct FrameCase {
  const char* name;
  const char* address;
  int command;
  const char* reg;
  const char* data;
  const char* frame;  // nullptr: no frame
};

class BuildTestFrameTest : public ::testing::TestWithParam<FrameCase> {};

TEST_P(BuildTestFrameTest, ComposesOrRefuses) {
  const FrameCase& c = GetParam();
  const auto frame = BuildTestFrame(c.address, c.command, c.reg, c.data);
  // The message after EXPECT_FALSE is evaluated only when the expectation fails, that is only when
  // a frame did come back, so the dereference then has a value.
  if (c.frame == nullptr)
    EXPECT_FALSE(frame.has_value()) << *frame;
  else
    EXPECT_EQ(frame.value_or("(none)"), c.frame);
}

// The checksum is the byte sum taken from 100 hex: for ReadTwoWords 01+03+47+00+00+02 = 4D and
// 100-4D = B3. In SumWrapsToZero FD+03 = 100, whose low byte 00 gives a checksum of 00. Command 0
// puts function 03 in the frame and command 1 puts 06.
INSTANTIATE_TEST_SUITE_P(
    Fields, BuildTestFrameTest,
    ::testing::Values(FrameCase{"ReadTwoWords", "1", 0, "4700", "2", ":010347000002B3"},
                      FrameCase{"WriteValue", "01", 1, "4701", "00FA", ":0106470100FAB7"},
                      FrameCase{"FullWidthFields", "FF", 0, "472F", "FFFF", ":FF03472FFFFF8A"},
                      FrameCase{"SumWrapsToZero", "FD", 0, "0000", "0000", ":FD030000000000"},
                      FrameCase{"NoCommandChosen", "01", -1, "4700", "0002", nullptr},
                      FrameCase{"EmptyAddress", "", 0, "4700", "0002", nullptr},
                      FrameCase{"EmptyRegister", "01", 0, "", "0002", nullptr},
                      FrameCase{"EmptyData", "01", 0, "4700", "", nullptr},
                      FrameCase{"AddressNotHex", "G1", 0, "4700", "0002", nullptr},
                      FrameCase{"LowerCaseIsNotHex", "0a", 0, "4700", "0002", nullptr},
                      FrameCase{"DataTooLong", "01", 0, "4700", "00002", nullptr},
                      // A long field must not make up for one that is not hex.
                      FrameCase{"LongRegisterHidesBadAddress", "G", 0, "123456", "1", nullptr},
                      FrameCase{"LongDataHidesBadRegister", "01", 0, "47G0", "00000002", nullptr},
                      FrameCase{"NotACommand", "01", 2, "4700", "0002", nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::tester
