// The tester on the real serial link, talking to the simulated bus: reads, bursts, writes,
// time-outs and a second opening while a request is out.
#include <QComboBox>
#include <QLineEdit>

#include "SimFixture.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "serial/TSerialLink.h"
#include "sim/RequestFrame.h"
#include "tester/CommandBox.h"
#include "tester/TesterPanel.h"
#include "tests/support/ScriptedDialogs.h"
#include "ui/LineSettings.h"

namespace vidava::e2e {
namespace {

class TesterOnSimulator : public SimFixture {
 protected:
  void SetUp() override {
    SimFixture::SetUp();
    link_.SetOnTrigger([this](ISerialLink* cp, uint16_t msg, uint16_t handle, uint16_t data) {
      panel_.SerialLink1Trigger(cp, msg, handle, data);
    });
    panel_.show();
    panel_.OpenTester(LineChoice{});  // COM1, 9600 7E1: the program's defaults
    ASSERT_TRUE(link_.Open()) << Device();
  }
  void TearDown() override {
    link_.SetOpen(false);
    SimFixture::TearDown();
  }

  void Send(const QString& address, int command, const QString& reg, const QString& data) {
    panel_.SCOMAddr->setText(address);
    panel_.SCmdBox->setCurrentIndex(command);
    panel_.SFunc->setText(reg);
    panel_.SDataLen->setText(data);
    panel_.SendBtClick();
  }

  bool Waiting() const { return panel_.TesterWaiting(); }
  std::string Shown() const { return panel_.RcvEdit->text().toStdString(); }

  testing::ScriptedDialogs dialogs_;
  TSerialLink link_;
  tester::TesterPanel panel_{link_};
};

TEST_F(TesterOnSimulator, ReplyInBurstsIsShownGrowing) {
  Bus().SetFault(1, sim::Fault::Burst, 400);
  const std::string line = Bus().With(1, [](sim::Station& s) {
    return sim::ReadReply(1, {s.Peek(reg::PV), s.Peek(reg::SV)});
  });
  Send("1", 0, "4700", "2");

  ASSERT_TRUE(SpinUntil([&] { return !Shown().empty(); })) << Device();
  EXPECT_TRUE(Waiting());
  EXPECT_LT(Shown().size(), line.size() - 2);
  EXPECT_EQ(line.compare(0, Shown().size(), Shown()), 0) << Shown();

  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); }));
  EXPECT_EQ(Shown() + "\r\n", line);
}

TEST_F(TesterOnSimulator, WriteIsEchoedAndTakesEffect) {
  Send("1", 1, "4701", "3E8");
  ASSERT_EQ(panel_.SendEdit->text(), ":0106470103E8C6");
  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); })) << Device();
  EXPECT_EQ(Shown(), ":0106470103E8C6");
  EXPECT_EQ(Bus().With(1, [](sim::Station& s) { return s.Peek(reg::SV); }), 1000);
}

// TESTER chosen again while a request is out: the request still ends in its time-out.
TEST_F(TesterOnSimulator, ReopeningKeepsTheTimeOutOfARequestInFlight) {
  Bus().SetFault(1, sim::Fault::Silent);
  Send("1", 0, "4700", "2");
  panel_.OpenTester(LineChoice{});
  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); }));
  EXPECT_EQ(Shown(), "Received Data Time Out");
}

TEST_F(TesterOnSimulator, ReadsPvAndSvOfStationOne) {
  Send("1", 0, "4700", "2");
  ASSERT_EQ(panel_.SendEdit->text(), ":010347000002B3");

  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); })) << Device();
  const std::string expected = Bus().With(1, [](sim::Station& s) {
    return sim::ReadReply(1, {s.Peek(reg::PV), s.Peek(reg::SV)});
  });
  EXPECT_EQ(Shown() + "\r\n", expected);
}

TEST_F(TesterOnSimulator, SilentStationShowsTheTimeOut) {
  Bus().SetFault(1, sim::Fault::Silent);
  panel_.SendEdit->setText(QString::fromStdString(ReadRequest(1, reg::PV, 2)).trimmed());
  panel_.SendBtClick();
  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); }));
  EXPECT_EQ(Shown(), "Received Data Time Out");
}

// The adapter goes away while the tester waits for a reply: the wait ends in the time-out, the
// program stays idle, and once the bus is back, closing and reopening the tester works again.
TEST_F(TesterOnSimulator, HangUpWhileWaitingEndsInTheTimeOutAndReopeningWorks) {
  Bus().SetFault(1, sim::Fault::Silent);
  Send("1", 0, "4700", "2");
  ASSERT_TRUE(Waiting());

  StopSimulator();
  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); }));
  EXPECT_EQ(Shown(), "Received Data Time Out");
  EXPECT_LT(CpuShareWhileIdle(1500ms), 0.1);
  panel_.SendBtClick();  // into the hung-up line: the same time-out, no error box
  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); }));
  EXPECT_EQ(Shown(), "Received Data Time Out");
  EXPECT_TRUE(dialogs_.shown.empty());

  // Reopened before the bus is back: the device is missing.
  panel_.SExitBtClick();
  panel_.OpenTester(LineChoice{});
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "COM port did not exist");

  Bus().ClearFaults(1);
  RestartSimulator();
  panel_.SExitBtClick();
  panel_.OpenTester(LineChoice{});
  ASSERT_TRUE(link_.Open());
  Send("1", 0, "4700", "2");
  ASSERT_TRUE(SpinUntil([&] { return !Waiting(); })) << Device();
  EXPECT_TRUE(ParseReply(Shown() + "\r\n").valid) << Shown();
}

}  // namespace
}  // namespace vidava::e2e
