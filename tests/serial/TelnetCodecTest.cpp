// Telnet with the COM port option: what goes out, and what comes back taken apart.
#include <gtest/gtest.h>

#include <string>

#include "serial/TelnetCodec.h"

namespace vidava::telnet {
namespace {

std::string Bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

struct Incoming {
  const char* name;
  std::string wire;
  std::string line;
  std::string reply;
};

class ReceiverTest : public ::testing::TestWithParam<Incoming> {};

// After the greeting, byte by byte and all at once alike.
TEST_P(ReceiverTest, GivesTheLineAndAnswersWhatIsOwed) {
  const Incoming& row = GetParam();
  for (const size_t piece : {row.wire.size(), size_t{1}}) {
    Receiver receiver;
    receiver.Greeting();
    std::string line;
    std::string reply;
    for (size_t i = 0; i < row.wire.size(); i += piece)
      receiver.Feed(row.wire.data() + i, std::min(piece, row.wire.size() - i), line, reply);
    EXPECT_EQ(line, row.line) << "in pieces of " << piece;
    EXPECT_EQ(reply, row.reply) << "in pieces of " << piece;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Wire, ReceiverTest,
    ::testing::Values(
        Incoming{"PlainLine", ":010304012C00C8F7\r\n", ":010304012C00C8F7\r\n", ""},
        Incoming{"DoubledIacIsByte255", Bytes({'a', IAC, IAC, 'b'}), Bytes({'a', IAC, 'b'}), ""},
        // What ser2net sends on connecting: our requests acknowledged, echo offered.
        Incoming{"AcknowledgementsNeedNoAnswer",
                 Bytes({IAC, WILL, kSuppressGoAhead, IAC, DO, kSuppressGoAhead, IAC, DO, kBinary,
                        IAC, WILL, kBinary, IAC, DO, kComPortOption, 'x'}),
                 "x", ""},
        Incoming{"EchoAndUnknownOptionsRefused",
                 Bytes({IAC, WILL, kEcho, IAC, DO, 24, IAC, WILL, 31}), "",
                 Bytes({IAC, DONT, kEcho, IAC, WONT, 24, IAC, DONT, 31})},
        Incoming{"SwitchedOffOnceIsAnsweredOnce",
                 Bytes({IAC, DO, kBinary, IAC, DONT, kBinary, IAC, DONT, kBinary}), "",
                 Bytes({IAC, WONT, kBinary})},
        // The server's answer to a baud rate, holding a doubled IAC, then the line goes on.
        Incoming{"SubnegotiationSkipped",
                 Bytes({'a', IAC, SB, kComPortOption, 101, 0, IAC, IAC, 0x25, 0x80, IAC, SE, 'b'}),
                 "ab", ""},
        Incoming{"OtherCommandsSkipped", Bytes({'a', IAC, 241, 'b', IAC, 249, 'c'}), "abc", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TelnetOutgoingTest, LineBytesAreEscapedAndSettingsSpelledOut) {
  EXPECT_EQ(Escape("a\xff"
                   "b",
                   3),
            Bytes({'a', IAC, IAC, 'b'}));
  const LineFormat format{19200, TParity::pOdd, 7, 2};
  EXPECT_EQ(LineSettings(format),
            Bytes({IAC, SB, kComPortOption, 1, 0, 0,   0x4B, 0x00, IAC, SE,     // 19200
                   IAC, SB, kComPortOption, 2, 7, IAC, SE,                      // 7 data bits
                   IAC, SB, kComPortOption, 3, 2, IAC, SE,                      // odd
                   IAC, SB, kComPortOption, 4, 2, IAC, SE}));                   // 2 stop bits
  EXPECT_EQ(RaiseModemLines(), Bytes({IAC, SB, kComPortOption, 5, 1,  IAC, SE,  // no flow control
                                      IAC, SB, kComPortOption, 5, 8,  IAC, SE,  // DTR on
                                      IAC, SB, kComPortOption, 5, 11, IAC, SE}));  // RTS on
}

}  // namespace
}  // namespace vidava::telnet
