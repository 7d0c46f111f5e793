// COM ports behind a device server: raw TCP and Telnet with RFC 2217, on the loopback address.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstdlib>
#include <fstream>
#include <thread>

#include "serial/NetworkSerialDevice.h"
#include "serial/PortMap.h"
#include "serial/TSerialLink.h"
#include "serial/TelnetCodec.h"
#include "tests/serial/SerialTestSupport.h"
#include "tests/support/Loopback.h"

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

constexpr int kCom = 6;
const std::string kRequest = ":0103471A0002CB\r\n";

void MapCom(const std::string& name) {
  setenv(("VIDAVA_COM" + std::to_string(kCom)).c_str(), name.c_str(), 1);
}

std::chrono::microseconds CpuTimeUsed() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// A link on COM6, mapped to the server, that keeps what its handler read.
class NetworkLinkTest : public ::testing::Test {
 protected:
  NetworkLinkTest() {
    link.SetComNumber(kCom);
    link.SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t, uint16_t data) {
      if (msg != MsgTriggerAvail) return;
      ++events;
      for (uint16_t i = 0; i < data; ++i) received += link.ReadChar();
    });
  }
  ~NetworkLinkTest() override { unsetenv(("VIDAVA_COM" + std::to_string(kCom)).c_str()); }

  void Open(const std::string& scheme) {
    MapCom(server.Address(scheme));
    link.SetOpen(true);
    ASSERT_TRUE(server.Accept(1s));
  }

  LoopbackServer server;
  TSerialLink link;
  std::string received;
  int events = 0;
};

// The server goes away as an unplugged adapter does: the link idles until the window closes it.
TEST_F(NetworkLinkTest, RawTcpCarriesTheLineBothWaysUntilTheServerGoes) {
  Open("tcp");
  link.WriteText(kRequest);
  EXPECT_EQ(server.Receive(2s, kRequest.size()), kRequest);
  server.Send(":010304012C");
  server.Send("00C8F7\r\n");
  ASSERT_TRUE(RunUntil([&] { return received.size() == 19; }, 2s));
  EXPECT_EQ(received, ":010304012C00C8F7\r\n");

  server.CloseConnection();
  const auto cpuBefore = CpuTimeUsed();
  RunFor(300ms);
  EXPECT_LT(CpuTimeUsed() - cpuBefore, 100ms);
  EXPECT_EQ(link.HangUpReason(),
            server.Address("tcp") + ": the device server closed the connection");
  EXPECT_NO_THROW(link.WriteText(kRequest));
  EXPECT_NO_THROW(link.DiscardInput());
  EXPECT_NO_THROW(link.DiscardOutput());
  const auto before = steady_clock::now();
  link.SetOpen(false);
  EXPECT_FALSE(link.Open());
  EXPECT_LT(steady_clock::now() - before, 500ms);
}

TEST_F(NetworkLinkTest, Rfc2217SendsTheLineSettingsAndKeepsIacBytesWhole) {
  link.SetBaud(19200);
  link.SetParity(TParity::pOdd);
  link.SetStopBits(2);
  Open("rfc2217");
  const std::string settings = telnet::LineSettings({19200, TParity::pOdd, 7, 2});
  const std::string opening = server.Receive(1s, 15 + settings.size() + 21);
  EXPECT_NE(opening.find(settings), std::string::npos);
  EXPECT_NE(opening.find(telnet::RaiseModemLines()), std::string::npos);

  // A refused option, a doubled IAC in the line and the server's answer to the baud rate.
  const std::string ff(1, '\xff');
  const std::string answer("\xff\xfa\x2c\x65\x00\x00\x4b\x00\xff\xf0", 10);
  server.Send(
      "\xff\xfb\x01"
      "a" +
      ff + ff + answer + "b\r\n");
  ASSERT_TRUE(RunUntil([&] { return received.size() == 5; }, 2s));
  EXPECT_EQ(received, "a" + ff + "b\r\n");
  EXPECT_EQ(server.Receive(1s, 3), "\xff\xfe\x01");  // DONT ECHO
  link.WriteText("x" + ff);
  EXPECT_EQ(server.Receive(1s, 3), "x" + ff + ff);

  link.SetBaud(9600);  // a change on the open port goes out at once
  EXPECT_NE(server.Receive(1s).find(telnet::LineSettings({9600, TParity::pOdd, 7, 2})),
            std::string::npos);
}

// A server that floods the link with option requests and never reads the refusals: what waits
// to go out stays small, and the port hangs up saying why.
TEST_F(NetworkLinkTest, AServerThatReadsNothingIsDroppedBeforeTheAnswersPileUp) {
  Open("rfc2217");
  std::string requests;
  for (int i = 0; i < 10000; ++i) requests += "\xff\xfd\x63";  // DO option 99: refused each time
  const auto residentKib = [] {
    std::ifstream statm("/proc/self/statm");
    long size = 0, resident = 0;
    statm >> size >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024);
  };
  [[maybe_unused]] const long before = residentKib();
  size_t sent = 0;
  const auto end = steady_clock::now() + 3s;
  while (link.HangUpReason().empty() && steady_clock::now() < end) {
    sent += server.Offer(requests);
    std::this_thread::sleep_for(1ms);
  }
  EXPECT_EQ(link.HangUpReason(),
            server.Address("rfc2217") + ": the device server reads nothing of what is sent to it")
      << sent << " bytes sent";
#ifndef __SANITIZE_ADDRESS__
  // AddressSanitizer keeps freed memory in quarantine, so there the resident size tells nothing.
  EXPECT_LT(residentKib() - before, 20 * 1024);
#endif
  EXPECT_NO_THROW(link.WriteText(kRequest));
  link.SetOpen(false);
}

struct Unanswered {
  const char* name;
  std::string address;  // "refused": a loopback port nothing listens on; "silent": one that
                        // does not answer
  std::string reason;   // what the error says after the address
};

class NetworkOpeningTest : public ::testing::TestWithParam<Unanswered> {};

// As a missing device: the windows show "COM port did not exist", vidava-record the reason.
// However the address fails, the opening ends within its 3 s.
TEST_P(NetworkOpeningTest, FailsWithinItsTimeAndLeavesTheLinkClosed) {
  std::string address = GetParam().address;
  SilentPort silent;
  if (address == "refused") {
    LoopbackServer closed;
    address = closed.Address("rfc2217");
  }  // now nothing listens there
  if (address == "silent") address = "tcp://127.0.0.1:" + std::to_string(silent.port());
  MapCom(address);
  TSerialLink link;
  link.SetComNumber(kCom);
  const auto before = steady_clock::now();
  try {
    link.SetOpen(true);
    ADD_FAILURE() << "opened";
  } catch (const SerialError& error) {
    EXPECT_EQ(error.kind(), SerialError::Kind::BadPort);
    const std::string said = error.what();
    EXPECT_EQ(said.rfind(address + GetParam().reason, 0), 0u) << said;
  }
  EXPECT_FALSE(link.Open());
  EXPECT_LT(steady_clock::now() - before, 3500ms);
  unsetenv(("VIDAVA_COM" + std::to_string(kCom)).c_str());
}

const std::string kIncomplete = " needs a host and a port: tcp://HOST:PORT or rfc2217://HOST:PORT";

INSTANTIATE_TEST_SUITE_P(
    Addresses, NetworkOpeningTest,
    ::testing::Values(Unanswered{"Refused", "refused",
                                 ": nothing accepts connections there (connection refused)"},
                      Unanswered{"NoAnswer", "silent",
                                 " does not answer (no connection within 3 s)"},
                      Unanswered{"UnknownName", "tcp://vidava-test.invalid:2000",
                                 ": the name vidava-test.invalid cannot be looked up ("},
                      Unanswered{"NoPort", "tcp://127.0.0.1", kIncomplete},
                      Unanswered{"NoHost", "rfc2217://:2000", kIncomplete}),
    [](const auto& info) { return std::string(info.param.name); });

struct Named {
  const char* name;
  std::string text;
  bool network;
  bool telnet;
  std::string host;
  std::string port;
};

class NetworkAddressTest : public ::testing::TestWithParam<Named> {};

TEST_P(NetworkAddressTest, IsTakenApart) {
  const Named& row = GetParam();
  const std::optional<NetworkAddress> address = ParseNetworkAddress(row.text);
  ASSERT_EQ(address.has_value(), row.network);
  if (!address) return;
  EXPECT_EQ(address->telnet, row.telnet);
  EXPECT_EQ(address->host, row.host);
  EXPECT_EQ(address->port, row.port);
}

INSTANTIATE_TEST_SUITE_P(
    Names, NetworkAddressTest,
    ::testing::Values(Named{"Raw", "tcp://plantbox:4001", true, false, "plantbox", "4001"},
                      Named{"Telnet", "rfc2217://10.0.0.5:2000", true, true, "10.0.0.5", "2000"},
                      Named{"Ipv6", "rfc2217://[::1]:2000", true, true, "::1", "2000"},
                      Named{"WithoutPort", "tcp://plantbox", true, false, "plantbox", ""},
                      Named{"Device", "/dev/ttyUSB0", false, false, "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

// Showing the settings dialog connects to nothing; pointing at the port asks whether it answers.
TEST(NetworkPortMapTest, LocatingConnectsToNothingAndDescribingTellsWhetherItAnswers) {
  LoopbackServer server;
  MapCom(server.Address("rfc2217"));
  const ComPortInfo located = LocateComPort(kCom);
  EXPECT_EQ(located.device, server.Address("rfc2217"));
  EXPECT_EQ(located.problem, "");
  EXPECT_FALSE(located.answers);
  EXPECT_FALSE(server.ConnectionWaiting());

  const ComPortInfo described = DescribeComPort(kCom);
  EXPECT_TRUE(described.answers);
  EXPECT_EQ(described.problem, "");
  EXPECT_TRUE(server.ConnectionWaiting());

  server.StopListening();
  EXPECT_EQ(DescribeComPort(kCom).problem, "does not answer");
  unsetenv(("VIDAVA_COM" + std::to_string(kCom)).c_str());
}

}  // namespace
}  // namespace vidava::testing
