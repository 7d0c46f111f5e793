// Opening and closing the link, its failures, and line settings on an open port.
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <memory>
#include <optional>

#include "tests/serial/LinkFixture.h"

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;
using Kind = SerialError::Kind;

using LinkOpeningTest = LinkFixture;

Kind OpeningFailure(TSerialLink& link) {
  try {
    link.SetOpen(true);
  } catch (const SerialError& error) {
    return error.kind();
  }
  ADD_FAILURE() << "the opening succeeded";
  return Kind::System;
}

TEST_F(LinkOpeningTest, OpeningAndClosingTwiceEachChangeStateOnce) {
  link.SetOpen(true);  // 7E1 on a pty: the refused character format is not an error
  link.SetOpen(true);
  EXPECT_TRUE(link.Open());
  link.WriteText("A");
  EXPECT_EQ(pty.Receive(2s, 1), "A");

  link.SetOpen(false);
  link.SetOpen(false);
  EXPECT_FALSE(link.Open());
  link.SetOpen(true);
  EXPECT_TRUE(link.Open());
}

// The far end of a pty stays open between two runs, as a simulator's does: the exclusive flag
// of the first opening must not lock out the same ordinary user's next one (root passes it).
TEST_F(LinkOpeningTest, AnOrdinaryUserOpensThePortAgainAfterClosingIt) {
  const auto openTwice = [] {
    std::string said;
    for (int run = 0; run < 2; ++run) {
      TSerialLink again;
      again.SetComNumber(kCom);
      try {
        again.SetOpen(true);
        again.SetOpen(false);
        said += "opened ";
      } catch (const SerialError& error) {
        said += std::string(error.what()) + " ";
      }
    }
    return said;
  };
  std::optional<std::string> said;
  if (geteuid() != 0) {
    said = openTwice();
  } else if (const passwd* nobody = getpwnam("nobody")) {
    ASSERT_EQ(chown(pty.device().c_str(), nobody->pw_uid, static_cast<gid_t>(-1)), 0);
    said = AsNobody(openTwice);
  }
  if (!said) GTEST_SKIP() << "cannot run as an ordinary user here";
  EXPECT_EQ(*said, "opened opened ");
}

// A device held by someone else. Each row holds it its own way, for the duration of the test.
struct Holder {
  const char* name;
  std::function<std::shared_ptr<void>(const std::string& device)> hold;
};

class BusyDeviceTest : public LinkFixture, public ::testing::WithParamInterface<Holder> {};

TEST_P(BusyDeviceTest, OpeningFailsAsInUseAndLeavesTheLinkClosed) {
  const std::shared_ptr<void> held = GetParam().hold(pty.device());
  EXPECT_EQ(OpeningFailure(link), Kind::InUse);
  EXPECT_FALSE(link.Open());
}

std::shared_ptr<void> HeldByAnotherLink(const std::string&) {
  auto other = std::make_shared<TSerialLink>();
  other->SetComNumber(LinkFixture::kCom);
  other->SetOpen(true);
  return other;
}

// A child process takes the lock and keeps it until the test ends.
std::shared_ptr<void> HeldByAnotherProcess(const std::string& device) {
  int ready[2];
  int release[2];
  if (pipe(ready) != 0 || pipe(release) != 0) return nullptr;
  const pid_t child = fork();
  if (child == 0) {
    close(release[1]);
    const int fd = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    const char ok = fd >= 0 && flock(fd, LOCK_EX | LOCK_NB) == 0 ? 'y' : 'n';
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    char byte;
    if (read(release[0], &byte, 1) < 0) _exit(1);
    _exit(0);
  }
  char ok = 'n';
  EXPECT_EQ(read(ready[0], &ok, 1), 1);
  EXPECT_EQ(ok, 'y');
  close(ready[0]);
  close(ready[1]);
  close(release[0]);
  return std::shared_ptr<void>(nullptr, [child, fd = release[1]](void*) {
    close(fd);  // the child sees end of file and exits
    waitpid(child, nullptr, 0);
  });
}

INSTANTIATE_TEST_SUITE_P(Holders, BusyDeviceTest,
                         ::testing::Values(Holder{"AnotherLink", HeldByAnotherLink},
                                           Holder{"AnotherProcess", HeldByAnotherProcess}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Unusable {
  const char* name;
  const char* device;  // mapped to the port; nullptr: the variable is empty
  Kind kind;
};

class UnusableDeviceTest : public ::testing::TestWithParam<Unusable> {};

TEST_P(UnusableDeviceTest, OpeningFailsAndLeavesTheLinkClosed) {
  const Unusable& row = GetParam();
  setenv("VIDAVA_COM49", row.device != nullptr ? row.device : "", 1);
  TSerialLink link;
  link.SetComNumber(49);
  EXPECT_EQ(OpeningFailure(link), row.kind);
  EXPECT_FALSE(link.Open());
  unsetenv("VIDAVA_COM49");
}

INSTANTIATE_TEST_SUITE_P(Devices, UnusableDeviceTest,
                         ::testing::Values(Unusable{"Missing", "/dev/ttyNOSUCH9", Kind::BadPort},
                                           Unusable{"NoDevice", nullptr, Kind::BadPort},
                                           Unusable{"NotASerialPort", "/dev/null", Kind::System}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LinkOpeningTest, OperationsOnAClosedPortOpenItOnlyWithAutoOpen) {
  link.SetAutoOpen(false);
  try {
    link.AddTimer();
    FAIL() << "no error";
  } catch (const SerialError& error) {
    EXPECT_EQ(error.kind(), Kind::NotOpen);
  }
  EXPECT_FALSE(link.Open());

  link.SetAutoOpen(true);
  link.WriteText("B");
  EXPECT_TRUE(link.Open());
  EXPECT_EQ(pty.Receive(2s, 1), "B");
}

TEST_F(LinkOpeningTest, PortZeroAsksForAPort) {
  std::vector<int> offered;
  int answer = 0;
  link.SetPortChooser([&](const std::vector<int>& candidates) {
    offered = candidates;
    return answer;
  });
  link.SetComNumber(0);
  EXPECT_EQ(OpeningFailure(link), Kind::NoPortSelected);
  EXPECT_NE(std::find(offered.begin(), offered.end(), kCom), offered.end());

  answer = kCom;
  link.SetOpen(true);
  EXPECT_TRUE(link.Open());
  EXPECT_EQ(link.ComNumber(), kCom);
}

TEST_F(LinkOpeningTest, NewLineSettingAppliesAtOnceOnAnOpenPort) {
  link.SetOpen(true);
  link.SetBaud(19200);
  termios line{};
  ASSERT_EQ(tcgetattr(pty.slaveFd(), &line), 0);
  EXPECT_EQ(cfgetospeed(&line), static_cast<speed_t>(B19200));
}

TEST_F(LinkOpeningTest, NewPortNumberMovesAnOpenLinkToThatPort) {
  PtyPair other(8);
  link.SetOpen(true);
  link.SetComNumber(8);
  EXPECT_TRUE(link.Open());
  link.WriteText("C");
  EXPECT_EQ(other.Receive(2s, 1), "C");
  // The first port is free again.
  TSerialLink second;
  second.SetComNumber(kCom);
  EXPECT_NO_THROW(second.SetOpen(true));
}

}  // namespace
}  // namespace vidava::testing
