// The Monitor and the Recorder on a bus behind ser2net, over raw TCP and Telnet RFC 2217.
#include <fcntl.h>
#include <termios.h>
#include <unistd.h>

#include <QLabel>
#include <QLineEdit>
#include <fstream>

#include "tests/e2e/MonitorSimFixture.h"
#include "tests/e2e/RecorderSimFixture.h"
#include "tests/e2e/Ser2net.h"

namespace vidava::e2e {
namespace {

using namespace std::chrono_literals;

enum class Kind { Raw, Rfc2217 };

std::string KindName(const ::testing::TestParamInfo<Kind>& info) {
  return info.param == Kind::Raw ? "Raw" : "Rfc2217";
}

// COMn names ser2net on the loopback address, serving the simulator's device.
template <typename WindowFixture>
class BehindSer2net : public WindowFixture, public ::testing::WithParamInterface<Kind> {
 protected:
  std::vector<sim::StationSetup> Stations() const override {
    return {{{1, 0x120, 253, {{reg::InputType, 1}, {reg::SV, 300}}, {}}, {}},
            {{2, 0x119, 780, {{reg::SV, 800}}, {}}, {}}};
  }
  std::string PortFor(const std::string& device) override {
    EXPECT_TRUE(Ser2net::Installed()) << "ser2net is missing: run scripts/setup";
    server_ = std::make_unique<Ser2net>(device, GetParam() == Kind::Rfc2217);
    EXPECT_TRUE(server_->Start());
    return server_->Address();
  }
  void TearDown() override {
    WindowFixture::TearDown();
    server_.reset();
  }

  std::unique_ptr<Ser2net> server_;
};

using MonitorBehindSer2net = BehindSer2net<MonitorOnSimFixture>;
using RecorderBehindSer2net = BehindSer2net<RecorderOnSimFixture>;

TEST_P(MonitorBehindSer2net, PollsAndPollsAgainAfterTheServerWasGone) {
  Connect(1, 1);
  Connect(2, 2);
  ASSERT_TRUE(SpinUntil([&] { return Shows(1, 1, true) && Shows(2, 2, false); }, 5000ms))
      << window_->EditP[1]->text().toStdString();

  // The connection closes under the Monitor: time-outs drop the slots, and nothing spins.
  server_->Stop();
  EXPECT_LT(CpuShareWhileIdle(1500ms), 0.1);
  ASSERT_TRUE(SpinUntil(
      [&] { return !window_->Engine().Connected(1) && !window_->Engine().Connected(2); }, 12000ms));
  EXPECT_EQ(window_->ErrMess->text(), "Time out error");
  EXPECT_LT(CpuShareWhileIdle(500ms), 0.1);

  ASSERT_TRUE(server_->Start());
  window_->close();
  window_->show();
  ASSERT_TRUE(link_->Open());
  Connect(1, 1);
  EXPECT_TRUE(SpinUntil([&] { return Shows(1, 1, true); }, 5000ms));
}

INSTANTIATE_TEST_SUITE_P(Ser2net, MonitorBehindSer2net, ::testing::Values(Kind::Raw, Kind::Rfc2217),
                         KindName);

TEST_P(RecorderBehindSer2net, RecordsEveryCycleIntoTheFile) {
  Record(Path("net.txt"), 2);
  ASSERT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= 3; }, 6s));
  EXPECT_EQ(window_->DrawnValue(1, 2), 253);
  EXPECT_EQ(window_->DrawnValue(2, 2), 780);
  window_->StartBtClick();  // stops the recording and finishes the file
  std::ifstream file(Path("net.txt"));
  int lines = 0;
  for (std::string line; std::getline(file, line);) ++lines;
  EXPECT_GE(lines, 1 + 3 + 1);  // header, the cycles, End
}

INSTANTIATE_TEST_SUITE_P(Ser2net, RecorderBehindSer2net,
                         ::testing::Values(Kind::Raw, Kind::Rfc2217), KindName);

// The line settings chosen in the settings dialog reach the serial side of the server. A
// pseudo-terminal keeps the speed, odd parity's flag and the stop bits of what is set on it,
// though it carries no parity itself.
class LineSettingsBehindSer2net : public MonitorBehindSer2net {
 protected:
  void SetUp() override {
    settings_.choice.ComBaudRate = 3;  // 19200
    settings_.choice.ComParity = 2;    // odd
    settings_.choice.ComStopBit = 1;   // 2 stop bits
    MonitorBehindSer2net::SetUp();
  }
  termios SerialSide() const {
    termios tio{};
    const int fd = open(Device().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    tcgetattr(fd, &tio);
    close(fd);
    return tio;
  }
};

TEST_P(LineSettingsBehindSer2net, ReachTheSerialSide) {
  Connect(1, 1);
  ASSERT_TRUE(SpinUntil([&] { return Shows(1, 1, true); }, 5000ms));
  const termios tio = SerialSide();
  EXPECT_EQ(cfgetospeed(&tio), B19200);
  EXPECT_TRUE(tio.c_cflag & PARODD);
  EXPECT_TRUE(tio.c_cflag & CSTOPB);
}

INSTANTIATE_TEST_SUITE_P(Ser2net, LineSettingsBehindSer2net, ::testing::Values(Kind::Rfc2217),
                         KindName);

}  // namespace
}  // namespace vidava::e2e
