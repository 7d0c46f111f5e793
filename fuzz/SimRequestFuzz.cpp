// The simulator's receiving side: the line assembler cuts the byte stream into lines, the
// request parser takes only well-formed frames, and the bus answers each with one well-formed
// reply (or nothing).
#include <string>

#include "fuzz/FuzzCheck.h"
#include "protocol/Frame.h"
#include "sim/Bus.h"
#include "sim/LineAssembler.h"
#include "sim/Options.h"
#include "sim/RequestFrame.h"

using namespace vidava;

namespace {

// A frame as the bus takes it: ":" + at least three hex pairs summing to 0 + CR LF.
bool IsFrame(std::string_view line) {
  if (line.size() < 9 || line.front() != ':' || !line.ends_with("\r\n")) return false;
  const std::string_view hex = line.substr(1, line.size() - 3);
  if (hex.size() % 2 != 0) return false;
  int sum = 0;
  for (size_t i = 0; i < hex.size(); i += 2) {
    if (!IsHexDigit(hex[i]) || !IsHexDigit(hex[i + 1])) return false;
    sum += HexPairValue(hex[i], hex[i + 1]);
  }
  return sum % 256 == 0;
}

void CheckLine(std::string_view input, size_t end, const std::string& line) {
  FUZZ_REQUIRE(line.size() >= 2 && line.size() <= sim::LineAssembler::MaxLine + 1);
  FUZZ_REQUIRE(line.front() == ':' && line.back() == '\n');
  FUZZ_REQUIRE(line.find(':', 1) == std::string::npos);
  FUZZ_REQUIRE(line.find('\n') == line.size() - 1);
  // Bytes of the stream, in order, ending at the line feed just fed.
  FUZZ_REQUIRE(input.substr(end + 1 - line.size(), line.size()) == line);
}

void CheckRequest(const std::string& line, const std::optional<sim::Request>& request) {
  FUZZ_REQUIRE(request.has_value() == IsFrame(line));
  if (!request) return;
  FUZZ_REQUIRE(request->text == line);
  FUZZ_REQUIRE(request->address == HexPairValue(line[1], line[2]));
  FUZZ_REQUIRE(request->function == HexPairValue(line[3], line[4]));
  FUZZ_REQUIRE(request->body.size() == (line.size() - 3) / 2 - 3);
}

void CheckAnswer(const sim::Request& request, const std::string& reply) {
  FUZZ_REQUIRE(request.address != sim::Bus::Broadcast);  // a broadcast is never answered
  FUZZ_REQUIRE(IsFrame(reply));
  const Reply parsed = ParseReply(reply);
  FUZZ_REQUIRE(parsed.hasColon && parsed.address == request.address);
  if (parsed.function == FunctionRead) {
    FUZZ_REQUIRE(request.function == FunctionRead && request.body.size() == 4);
    const size_t words = static_cast<size_t>(request.body[2] << 8 | request.body[3]);
    FUZZ_REQUIRE(parsed.valid && parsed.WordCount() == words);
  } else if (parsed.function == FunctionWrite) {
    FUZZ_REQUIRE(request.function == FunctionWrite && reply == request.text);
  } else {
    FUZZ_REQUIRE(parsed.function == (request.function | 0x80));
    FUZZ_REQUIRE(reply.size() == 11);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input = fuzz::AsText(data, size);
  // A fresh bus for every input, so that an input always does the same.
  sim::Bus bus;
  sim::Populate(bus, sim::DemoStations());
  sim::LineAssembler assembler;
  for (size_t i = 0; i < input.size(); ++i) {
    const std::optional<std::string> line = assembler.Feed(input[i]);
    if (!line) continue;
    CheckLine(input, i, *line);
    const std::optional<sim::Request> request = sim::ParseRequest(*line);
    CheckRequest(*line, request);
    std::string reply;
    for (const sim::Chunk& chunk : bus.Handle(*line)) reply += chunk.bytes;
    if (!reply.empty()) CheckAnswer(*request, reply);
  }
  return 0;
}
