/*
 * Stands in for controllers on a fake link, each station being a table from register to word.
 * Answer takes the one frame the code under test wrote and does one of three things: it fires the
 * link's active timer for a silent or unknown station, echoes a write back, or builds a read reply
 * from the table, optionally with a spoiled checksum. Run repeats this until no frame is pending
 * and returns a short description of each.
 */
#include "tests/support/FakeController.h"

#include <gtest/gtest.h>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::testing {
namespace {

// Returns -1 when the text is too short for the field. std::stoi throws if the digits are not hex.
int Hex(const std::string& text, size_t at, size_t digits) {
  if (text.size() < at + digits) return -1;
  return std::stoi(text.substr(at, digits), nullptr, 16);
}

}  // namespace

// Replaces any table the address had with a fixed set of readable registers.
void FakeController::AddStation(int address, int firmwareWord) {
  registers[address] = {{reg::ComWrite, 1},   {reg::Firmware, uint16_t(firmwareWord)},
                        {reg::InputType, 0},  {reg::PV, 253},
                        {reg::SV, 300},       {reg::CtrlPeriod, 2},
                        {reg::AutoTuning, 0}, {reg::StatusLamps, 0x48},
                        {reg::Status, 1},     {reg::OutputLevel, 50}};
}

// The checksum is the negated sum of the address, function, byte count and data bytes.
std::string FakeController::RawReadReply(int address, const std::vector<uint8_t>& bytes) {
  std::string text = ":" + HexByte(address) + "03" + HexByte(int(bytes.size()));
  int sum = address + FunctionRead + int(bytes.size());
  for (uint8_t b : bytes) {
    text += HexByte(b);
    sum += b;
  }
  return text + HexByte(-sum) + std::string(CRLF);
}

// Each word is split high byte first, so 0x00FA becomes bytes 0x00 and 0xFA and the byte count is
// 2 per word.
std::string FakeController::ReadReply(int address, const std::vector<uint16_t>& words) {
  std::vector<uint8_t> bytes;
  for (uint16_t w : words) {
    bytes.push_back(w >> 8);
    bytes.push_back(w & 0xFF);
  }
  return RawReadReply(address, bytes);
}

// Writes are described as "AA:Wrrrr" and reads as "AA:rrrr/count", with "?" when the register
// field could not be parsed.
std::string FakeController::Describe(const std::string& frame) {
  const int address = Hex(frame, 1, 2), function = Hex(frame, 3, 2), reg = Hex(frame, 5, 4);
  if (function == FunctionWrite) return HexByte(address) + ":W" + frame.substr(5, 4);
  return HexByte(address) + ":" + frame.substr(5, 4) + "/" + std::to_string(Hex(frame, 9, 4)) +
         (reg < 0 ? "?" : "");
}

std::string FakeController::TakeRequest() {
  return link_.TakeWritten();
}

std::string FakeController::AnswerNext() {
  return Answer(link_.TakeWritten());
}

std::string FakeController::Answer(const std::string& frame) {
  if (frame.empty()) return "";
  // The frame must hold exactly one line feed, at its end.
  EXPECT_EQ(frame.find('\n'), frame.size() - 1) << "more than one frame on the line: " << frame;
  const int address = Hex(frame, 1, 2), function = Hex(frame, 3, 2);
  const int first = Hex(frame, 5, 4), count = Hex(frame, 9, 4);
  if (silent.count(address) || !registers.count(address)) {
    link_.FireActiveTimer();
  } else if (function == FunctionWrite) {
    link_.Deliver(frame);
  } else {
    std::vector<uint16_t> words;
    for (int k = 0; k < count; ++k) words.push_back(registers[address][first + k]);
    std::string reply = ReadReply(address, words);
    if (badChecksum.count(address)) reply[reply.size() - 3] ^= 1;  // a hex digit stays one
    link_.Deliver(reply);
  }
  return Describe(frame);
}

// Stops early at the first empty answer, which means nothing was pending on the link.
std::vector<std::string> FakeController::Run(int n) {
  std::vector<std::string> asked;
  for (int i = 0; i < n; ++i) {
    std::string one = AnswerNext();
    if (one.empty()) break;
    asked.push_back(one);
  }
  return asked;
}

}  // namespace vidava::testing
