// Stations on their own baud rate and framing: they answer only a line opened with them.
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "sim/LineServer.h"
#include "sim/Options.h"

namespace vidava::sim::test {
namespace {

struct LineCase {
  const char* name;
  speed_t speed;
  tcflag_t iflags;  // the input checks the program's serial port sets with its format
  tcflag_t cflags;
  std::set<int> answering;
};

// Station 1 at 9600 7E1, station 2 at 19200 8O2, station 3 on whatever the line has.
class StationLineSettings : public ::testing::TestWithParam<LineCase> {
 protected:
  void SetUp() override {
    for (const char* s : {"1:baud=9600:framing=7E1", "2:baud=19200:framing=8O2", "3"}) {
      bus_.Add(ParseStation(s).config);
    }
    server_ = std::make_unique<LineServer>(bus_, LineOptions{});
    server_->Start();
  }

  // Opens the line and sets it as a program does.
  int OpenLine(const LineCase& c) {
    const int fd = open(server_->DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) throw std::runtime_error("cannot open the line");
    termios tio{};
    tcgetattr(fd, &tio);
    cfmakeraw(&tio);
    cfsetispeed(&tio, c.speed);
    cfsetospeed(&tio, c.speed);
    tio.c_iflag |= c.iflags;
    tio.c_cflag |= c.cflags;
    tcsetattr(fd, TCSANOW, &tio);  // a pty takes the speed, the flags and what it keeps
    return fd;
  }

  Bus bus_;
  std::unique_ptr<LineServer> server_;
};

bool Answers(int fd, int address) {
  const std::string frame = ReadRequest(address, reg::Firmware, 1);
  if (write(fd, frame.data(), frame.size()) != static_cast<ssize_t>(frame.size())) return false;
  pollfd p{fd, POLLIN, 0};
  if (poll(&p, 1, 150) <= 0) return false;
  char buffer[64];
  while (poll(&p, 1, 20) > 0 && read(fd, buffer, sizeof buffer) > 0) {
  }
  return true;
}

TEST_P(StationLineSettings, AnswerOnlyTheirOwnSettings) {
  const int fd = OpenLine(GetParam());
  std::set<int> answering;
  for (int address : {1, 2, 3}) {
    if (Answers(fd, address)) answering.insert(address);
  }
  close(fd);
  EXPECT_EQ(answering, GetParam().answering);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, StationLineSettings,
    ::testing::Values(LineCase{"At9600_7E1", B9600, INPCK | ISTRIP, 0, {1, 3}},
                      LineCase{"At19200_8O2", B19200, INPCK, PARODD | CSTOPB, {2, 3}},
                      LineCase{"At19200_7E1", B19200, INPCK | ISTRIP, 0, {3}},
                      LineCase{"At9600_8N1", B9600, 0, 0, {3}},
                      LineCase{"At9600_7O1", B9600, INPCK | ISTRIP, PARODD, {3}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(StationLineOptions, TakeBaudAndFraming) {
  const StationSetup s = ParseStation("4:baud=38400:framing=8N2");
  EXPECT_EQ(s.config.line.baud, 38400);
  ASSERT_TRUE(s.config.line.framing);
  EXPECT_EQ(FramingText(*s.config.line.framing), "8N2");
  for (const char* bad : {"4:baud=1234", "4:baud=", "4:framing=9E1", "4:framing=7X1",
                          "4:framing=7E3", "4:framing=7E"}) {
    EXPECT_THROW(ParseStation(bad), std::invalid_argument) << bad;
  }
}

}  // namespace
}  // namespace vidava::sim::test
