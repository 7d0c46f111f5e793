// The Telnet receive side of a network port: any bytes from the network. The line's bytes pass
// through unchanged outside Telnet's commands, however the network splits them, and only
// well-formed answers go back.
#include <string>

#include "fuzz/FuzzCheck.h"
#include "serial/TelnetCodec.h"

using namespace vidava;
using namespace vidava::telnet;

namespace {

struct Decoded {
  std::string line;
  std::string reply;
};

// Fed in pieces whose sizes come from cuts (1..8 bytes each, in turn).
Decoded Feed(const std::string& wire, const std::string& cuts) {
  Receiver receiver;
  receiver.Greeting();
  Decoded out;
  size_t next = 0;
  for (size_t i = 0; i < wire.size();) {
    const size_t piece =
        cuts.empty() ? wire.size() : 1 + static_cast<uint8_t>(cuts[next++ % cuts.size()]) % 8;
    const size_t n = std::min(piece, wire.size() - i);
    receiver.Feed(wire.data() + i, n, out.line, out.reply);
    i += n;
  }
  return out;
}

void CheckReply(const std::string& reply) {
  FUZZ_REQUIRE(reply.size() % 3 == 0);
  for (size_t i = 0; i < reply.size(); i += 3) {
    FUZZ_REQUIRE(static_cast<uint8_t>(reply[i]) == IAC);
    FUZZ_REQUIRE(static_cast<uint8_t>(reply[i + 1]) >= WILL);
  }
}

// A line and Telnet commands built from the input: pairs of (kind, value).
void CheckBuiltStream(const std::string& input) {
  std::string wire;
  std::string line;
  for (size_t i = 0; i + 1 < input.size(); i += 2) {
    const auto kind = static_cast<uint8_t>(input[i]);
    const char value = input[i + 1];
    switch (kind % 4) {
      case 0:
      case 1:
        line += value;
        wire += Escape(&value, 1);
        break;
      case 2:  // a negotiation
        wire += {static_cast<char>(IAC), static_cast<char>(WILL + kind / 4 % 4), value};
        break;
      default: {  // a subnegotiation holding the value
        wire += {static_cast<char>(IAC), static_cast<char>(SB), static_cast<char>(kComPortOption)};
        wire += Escape(&value, 1);
        wire += {static_cast<char>(IAC), static_cast<char>(SE)};
      }
    }
  }
  const Decoded whole = Feed(wire, "");
  FUZZ_REQUIRE(whole.line == line);
  CheckReply(whole.reply);
  const Decoded pieces = Feed(wire, input);
  FUZZ_REQUIRE(pieces.line == line);
  FUZZ_REQUIRE(pieces.reply == whole.reply);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  // Raw bytes: never more line than input, nothing at all lost where no IAC came.
  const Decoded raw = Feed(input, "");
  FUZZ_REQUIRE(raw.line.size() <= input.size());
  if (input.find(static_cast<char>(IAC)) == std::string::npos) FUZZ_REQUIRE(raw.line == input);
  CheckReply(raw.reply);
  const Decoded split = Feed(input, input);
  FUZZ_REQUIRE(split.line == raw.line && split.reply == raw.reply);

  CheckBuiltStream(input);
  return 0;
}
