/*
 * Checks the register table and its helpers: every listed address lies within reg::First through
 * reg::Last and appears once, addresses left out of the table are not found, access and unlock
 * rules hold, the name arrays hold their expected entries, the decimal input codes are exactly
 * seven, and the service frames match known text.
 */
#include "protocol/RegisterMap.h"

#include <gtest/gtest.h>

#include <set>

namespace vidava {
namespace {

TEST(RegisterMap, ListsEveryUsedRegisterOnceInsideTheBlock) {
  std::set<int> seen;
  for (const RegisterInfo& r : Registers) {
    EXPECT_GE(r.address, reg::First);
    EXPECT_LE(r.address, reg::Last);
    EXPECT_TRUE(seen.insert(r.address).second) << std::hex << r.address;
  }
  // FindRegister gives nullptr for these addresses, none of which is listed in Registers.
  for (int unused : {0x471F, 0x4728, 0x472B, 0x472C, 0x472D, 0x472E}) {
    EXPECT_EQ(FindRegister(unused), nullptr) << std::hex << unused;
  }
}

TEST(RegisterMap, AccessRules) {
  EXPECT_TRUE(IsReadable(reg::PV));
  EXPECT_FALSE(IsWritable(reg::PV));
  EXPECT_TRUE(IsWritable(reg::RunStop));
  EXPECT_FALSE(IsReadable(reg::RunStop));
  // Every address from OutputType through TCOffset inclusive needs the unlock write first.
  for (int r = reg::OutputType; r <= reg::TCOffset; ++r)
    EXPECT_TRUE(NeedsUnlock(r)) << std::hex << r;
  EXPECT_TRUE(NeedsUnlock(reg::MemoryReadOut));
  EXPECT_FALSE(NeedsUnlock(reg::SV));
}

TEST(RegisterMap, ValueListsAndDecimalTypes) {
  EXPECT_STREQ(InputTypeNames[0], "K-Type1");
  EXPECT_STREQ(InputTypeNames[18], "TXK");
  EXPECT_STREQ(AlarmModeNames[10], "Standby Down Limit");
  std::set<int> decimal;
  // The scan starts at -1 and runs past the named codes, so out-of-range codes must also report no
  // decimal.
  for (int code = -1; code < 25; ++code) {
    if (IsDecimalInputType(code)) decimal.insert(code);
  }
  EXPECT_EQ(decimal, (std::set<int>{1, 3, 5, 11, 12, 14, 15}));
}

TEST(RegisterMap, ServiceFrames) {
  EXPECT_EQ(UnlockRequest(1), ":0106471B7E3DDC\r\n");
  EXPECT_EQ(ServiceRequest(1, reg::LoadDefaults), ":010647247E3DD3\r\n");
  // 0x120 and 0x119 sit either side of the boundary IsNewFirmware draws.
  EXPECT_TRUE(IsNewFirmware(0x120));
  EXPECT_FALSE(IsNewFirmware(0x119));
}

}  // namespace
}  // namespace vidava
