// The Monitor on the real serial link, polling simulated controllers.
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QSpinBox>

#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"
#include "protocol/RegisterMap.h"
#include "serial/TSerialLink.h"
#include "tests/e2e/MonitorSimFixture.h"
#include "tests/support/ScriptedDialogs.h"

namespace vidava::e2e {
namespace {

using namespace std::chrono_literals;

// Station 1 with newer firmware and one decimal, station 2 with older firmware.
class MonitorOnSimulator : public MonitorOnSimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override {
    sim::StationSetup newer{{1, 0x120, 253, {{reg::InputType, 1}, {reg::SV, 300}}, {}}, {}};
    sim::StationSetup older{{2, 0x119, 780, {{reg::SV, 800}}, {}}, {}};
    return {newer, older};
  }
};

TEST_F(MonitorOnSimulator, PollsTwoStationsAndDropsTheOneThatFallsSilent) {
  Connect(1, 1);
  Connect(2, 2);
  ASSERT_TRUE(SpinUntil([&] { return Shows(1, 1, true) && Shows(2, 2, false); }, 5000ms))
      << window_->EditP[1]->text().toStdString() << "|" << window_->EditP[2]->text().toStdString();
  const int divisor = Peek(2, reg::CtrlPeriod);
  ASSERT_NE(divisor, 0);
  EXPECT_TRUE(SpinUntil([&] {
    return window_->OutQty[2]->value() == std::min(100, Peek(2, reg::OutputLevel) / divisor);
  }));
  // Yellow while the selected slot's parameters are read, lime again at its next poll.
  EXPECT_TRUE(SpinUntil([&] { return window_->RunLED[1]->BrushColor() == colors::Lime; }));

  Bus().SetFault(2, sim::Fault::Silent);
  ASSERT_TRUE(SpinUntil([&] { return !engine().Connected(2); }, 8000ms));
  EXPECT_EQ(engine().ErrorCount(2), 3);
  EXPECT_EQ(window_->RunLED[2]->BrushColor(), colors::Grey);
  EXPECT_TRUE(window_->EditP[2]->text().isEmpty());

  const int before = engine().RequestCount(1);
  SpinFor(300ms);
  EXPECT_GT(engine().RequestCount(1), before + 5);
  EXPECT_TRUE(SpinUntil([&] { return window_->RunLED[1]->BrushColor() == colors::Lime; }));
}

// The adapter goes away while the Monitor polls: the slot is dropped after its time-outs, the
// program stays idle, and once the bus is back, closing and reopening the Monitor polls again.
TEST_F(MonitorOnSimulator, HangUpDropsTheSlotAndReopeningPollsAgain) {
  Connect(1, 1);
  ASSERT_TRUE(SpinUntil([&] { return Shows(1, 1, true); }, 5000ms)) << Device();

  StopSimulator();
  // Still polling into the dead line, one time-out after the other.
  EXPECT_LT(CpuShareWhileIdle(1500ms), 0.1);
  EXPECT_TRUE(engine().Connected(1));
  ASSERT_TRUE(SpinUntil([&] { return !engine().Connected(1); }, 8000ms));
  EXPECT_EQ(window_->RunLED[1]->BrushColor(), colors::Grey);
  EXPECT_TRUE(window_->EditP[1]->text().isEmpty());
  EXPECT_EQ(window_->ErrMess->text(), "Time out error");
  EXPECT_LT(CpuShareWhileIdle(500ms), 0.1);

  RestartSimulator();
  window_->close();
  window_->show();
  ASSERT_TRUE(link_->Open());
  Connect(1, 1);
  EXPECT_TRUE(SpinUntil([&] { return Shows(1, 1, true); }, 5000ms)) << Device();
}

// The same window after the adapter came back: its next Connect opens the port anew; while the
// device is away, the Connect says that the port is gone.
TEST_F(MonitorOnSimulator, AfterAHangUpTheNextConnectReopensThePort) {
  Connect(1, 1);
  ASSERT_TRUE(SpinUntil([&] { return Shows(1, 1, true); }, 5000ms)) << Device();
  StopSimulator();
  ASSERT_TRUE(SpinUntil([&] { return !engine().Connected(1); }, 8000ms));
  Connect(1, 1);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_EQ(dialogs_.shown[0].text, "COM port did not exist");
  EXPECT_FALSE(engine().Connected(1));

  RestartSimulator();
  Connect(1, 1);
  EXPECT_TRUE(SpinUntil([&] { return Shows(1, 1, true); }, 5000ms)) << Device();
  EXPECT_EQ(dialogs_.shown.size(), 1u);
}

}  // namespace
}  // namespace vidava::e2e
