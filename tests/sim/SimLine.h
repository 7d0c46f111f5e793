#pragma once

#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "PtyClient.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "sim/LineServer.h"

// A small bus on a pseudo-terminal with a client on its device. Station 1 has new firmware,
// station 2 old firmware, station 3 refuses writes; the model clock moves only when stepped.
namespace vidava::sim::test {

inline constexpr int NewStation = 1;
inline constexpr int OldStation = 2;
inline constexpr int LockedStation = 3;
// Long enough for a reply on an idle machine, short enough for the cases that expect none.
inline constexpr auto NoReplyWait = 150ms;

class SimLine : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Restarts the line with a paced baud rate.
  void Repace(int baud);

  std::string Read(int address, int reg, int words = 1);
  std::string Write(int address, int reg, int value);
  // The single word of a good read reply; fails the test otherwise.
  uint16_t Word(int address, int reg);
  std::string Unlock(int address);
  // Unlocks and reads out all 256 bytes, checking that the read-out walks the indexes in order.
  std::array<int, 256> ReadMemory(int address);

  Bus bus_;
  std::unique_ptr<LineServer> server_;
  std::unique_ptr<PtyClient> client_;
};

}  // namespace vidava::sim::test
