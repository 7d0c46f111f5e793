// The tester on the real serial link, talking to the simulated bus.
#include <QComboBox>
#include <QLineEdit>

#include "SimFixture.h"
#include "app/LineSettings.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "serial/TSerialLink.h"
#include "sim/RequestFrame.h"
#include "tester/CommandBox.h"
#include "tester/TesterPanel.h"
#include "tests/support/ScriptedDialogs.h"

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

  testing::ScriptedDialogs dialogs_;
  TSerialLink link_;
  TesterPanel panel_{link_};
};

TEST_F(TesterOnSimulator, ReadsPvAndSvOfStationOne) {
  panel_.SCOMAddr->setText("1");
  panel_.SCmdBox->setCurrentIndex(0);
  panel_.SFunc->setText("4700");
  panel_.SDataLen->setText("2");
  ASSERT_EQ(panel_.SendEdit->text(), ":010347000002B3");
  panel_.SendBtClick();

  ASSERT_TRUE(SpinUntil([&] { return !panel_.State().TesterWaiting; })) << Device();
  const std::string expected = Bus().With(1, [](sim::Station& s) {
    return sim::ReadReply(1, {s.Peek(reg::PV), s.Peek(reg::SV)});
  });
  EXPECT_EQ(panel_.RcvEdit->text().toStdString() + "\r\n", expected);
}

TEST_F(TesterOnSimulator, SilentStationShowsTheTimeOut) {
  Bus().SetFault(1, sim::Fault::Silent);
  panel_.SendEdit->setText(QString::fromStdString(ReadRequest(1, reg::PV, 2)).trimmed());
  panel_.SendBtClick();
  ASSERT_TRUE(SpinUntil([&] { return !panel_.State().TesterWaiting; }));
  EXPECT_EQ(panel_.RcvEdit->text(), "Received Data Time Out");
}

}  // namespace
}  // namespace vidava::e2e
