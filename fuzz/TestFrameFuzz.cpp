// The tester's frame builder: a complete, well-formed request from four good fields, and no
// frame at all when any field is empty, too long or not hex, or no command is chosen.
// Input: the command index as four bytes (little-endian), then address, register and data
// separated by line feeds.
#include <cstring>
#include <string>

#include "fuzz/FuzzCheck.h"
#include "protocol/Frame.h"
#include "sim/RequestFrame.h"
#include "tester/TestFrame.h"

using namespace vidava;
using vidava::tester::BuildTestFrame;

namespace {

bool GoodField(std::string_view text, size_t width) {
  if (text.empty() || text.size() > width) return false;
  for (char c : text)
    if (!IsHexDigit(c)) return false;
  return true;
}

std::string Padded(std::string_view text, size_t width) {
  return std::string(width - text.size(), '0') + std::string(text);
}

// The next field up to a line feed; the rest stays in text.
std::string_view NextField(std::string_view& text) {
  const size_t end = text.find('\n');
  const std::string_view field = text.substr(0, end);
  text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
  return field;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  int32_t command = 0;
  if (size < sizeof command) return 0;
  std::memcpy(&command, data, sizeof command);
  std::string_view rest = fuzz::AsText(data + sizeof command, size - sizeof command);
  const std::string_view address = NextField(rest);
  const std::string_view reg = NextField(rest);
  const std::string_view value = rest;

  const auto frame = BuildTestFrame(address, command, reg, value);
  const bool good = (command == 0 || command == 1) && GoodField(address, 2) && GoodField(reg, 4) &&
                    GoodField(value, 4);
  FUZZ_REQUIRE(frame.has_value() == good);
  if (!frame) return 0;

  const std::string body =
      ":" + Padded(address, 2) + (command == 0 ? "03" : "06") + Padded(reg, 4) + Padded(value, 4);
  FUZZ_REQUIRE(frame->size() == 15);
  FUZZ_REQUIRE(frame->compare(0, body.size(), body) == 0);
  // Its checksum is right: a controller takes it as a frame.
  const auto request = sim::ParseRequest(*frame + "\r\n");
  FUZZ_REQUIRE(request.has_value());
  FUZZ_REQUIRE(request->address == HexPairValue(body[1], body[2]));
  return 0;
}
