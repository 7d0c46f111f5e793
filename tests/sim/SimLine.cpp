/*
 * Builds the fixture. Three stations are added to the bus, the third with ComWrite 0, then a
 * LineServer is started on a pseudo-terminal with a PtyClient on its device. Read, Write and
 * Unlock each send one frame and return the raw reply line. Word and ReadMemory parse replies and
 * record expectation failures without ending the test.
 */
#include "SimLine.h"

namespace vidava::sim::test {

void SimLine::SetUp() {
  bus_.Add({NewStation, 0x120, 250, {}, {}});
  bus_.Add({OldStation, 0x119, 250, {}, {}});
  bus_.Add({LockedStation, 0x120, 250, {{reg::ComWrite, 0}}, {}});
  Repace(0);
}

void SimLine::TearDown() {
  // The client goes before the server, so its descriptor is closed while the device still exists.
  client_.reset();
  server_.reset();
}

void SimLine::Repace(int baud) {
  // The old client is closed before the server is replaced, and the new client opens the new
  // server's device.
  client_.reset();
  server_ = std::make_unique<LineServer>(bus_, LineOptions{baud, false});
  server_->Start();
  client_ = std::make_unique<PtyClient>(server_->DevicePath());
}

std::string SimLine::Read(int address, int reg, int words) {
  return client_->Exchange(ReadRequest(address, reg, words));
}

std::string SimLine::Write(int address, int reg, int value) {
  return client_->Exchange(WriteRequest(address, reg, value));
}

uint16_t SimLine::Word(int address, int reg) {
  const Reply r = ParseReply(Read(address, reg));
  EXPECT_TRUE(r.valid) << "read of " << std::hex << reg;
  EXPECT_EQ(r.WordCount(), 1u);
  return r.Word(0);
}

std::string SimLine::Unlock(int address) {
  return client_->Exchange(UnlockRequest(address));
}

std::array<int, 256> SimLine::ReadMemory(int address) {
  EXPECT_EQ(Unlock(address), UnlockRequest(address));
  std::array<int, 256> memory{};
  for (int i = 0; i < 256; ++i) {
    const Reply r = ParseReply(Read(address, reg::MemoryReadOut));
    EXPECT_TRUE(r.valid);
    // The high byte must equal the loop index; only the low byte is data.
    EXPECT_EQ(r.Word(0) >> 8, i);
    memory[static_cast<size_t>(i)] = r.Word(0) & 0xFF;
  }
  return memory;
}

}  // namespace vidava::sim::test
