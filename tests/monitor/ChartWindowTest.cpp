// The trend chart in the window: sampling at Timer1, the View Record toggle and the rules that
// hide the chart and restart the trend.
#include <QGroupBox>
#include <QPushButton>

#include "monitor/ChartView.h"
#include "monitor/TrendChart.h"
#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

// Slot 1 polling station 1 (PV 25.3) after its first parameter pass.
class ChartWindowTest : public MonitorFixture {
 protected:
  void SetUp() override {
    bus->AddStation(1, 0x120);
    Connect(1, 1);
    bus->Run(13);
    ASSERT_TRUE(editor().Shown());
  }
  // One second: the tick samples while the next request is on the line, then it is answered.
  void Second() {
    window->Timer1Timer();
    bus->AnswerNext();
  }
  QRgb Pixel(int x, int y) const { return window->Chart().Picture().pixel(x, y); }
};

TEST_F(ChartWindowTest, ViewRecordSwapsEditorAndChartBothWays) {
  EXPECT_FALSE(window->DrawIme->isVisible());
  EXPECT_EQ(window->DrawBt->text(), "View Record");
  window->DrawBt->click();
  EXPECT_TRUE(window->Chart().Shown());
  EXPECT_EQ(window->Chart().ChartSlot(), 0);
  EXPECT_TRUE(window->DrawIme->isVisible());
  EXPECT_TRUE(window->DrawBt->isVisible());
  EXPECT_EQ(window->DrawBt->text(), "View Setting");
  EXPECT_FALSE(window->Editor().CtrlBox->isVisible());
  EXPECT_FALSE(window->Editor().OpPanel->isVisible());

  window->DrawBt->click();
  EXPECT_FALSE(window->Chart().Shown());
  EXPECT_FALSE(window->DrawIme->isVisible());
  EXPECT_EQ(window->DrawBt->text(), "View Record");
  EXPECT_TRUE(window->Editor().CtrlBox->isVisible());
  EXPECT_TRUE(window->Editor().OpPanel->isVisible());
}

TEST_F(ChartWindowTest, EachTickSamplesThePvAndDrawsTheShownChart) {
  window->DrawBt->click();
  for (int i = 0; i < 5; ++i) Second();
  EXPECT_EQ(window->Chart().TrendIndex(1), 5);
  EXPECT_EQ(window->Chart().ChartSlot(), 1);
  EXPECT_EQ(window->Chart().TrendMax(1), 253);
  // A steady 25.3 lies in the middle of the chart, ten design pixels a tenth.
  const ChartGeometry& g = window->Chart().Geometry();
  EXPECT_EQ(Pixel(g.X(4), g.Y(101)), qRgb(255, 255, 255));
}

TEST_F(ChartWindowTest, TickWithoutARequestOnTheLineOnlyRestartsTheChain) {
  link->Deliver("garbage\r\n");  // the request in flight gets no usable reply
  window->Timer1Timer();
  EXPECT_EQ(window->Chart().TrendIndex(1), 0);
}

TEST_F(ChartWindowTest, CancellingTheLastSlotHidesTheChart) {
  window->DrawBt->click();
  Second();
  Cancel(1);
  EXPECT_FALSE(window->Chart().Shown());
  EXPECT_FALSE(window->DrawIme->isVisible());
  EXPECT_EQ(window->DrawBt->text(), "View Record");
  EXPECT_EQ(window->Chart().TrendIndex(1), 0);
}

TEST_F(ChartWindowTest, ReconnectOrNewAddressRestartsTheTrend) {
  for (int i = 0; i < 3; ++i) Second();
  window->ComAddr[1]->setValue(2);
  EXPECT_EQ(window->Chart().TrendIndex(1), 0);
  EXPECT_EQ(window->Chart().ChartSlot(), 0);
}

TEST_F(ChartWindowTest, ReopeningHidesTheChartAndRestartsEveryTrend) {
  window->DrawBt->click();
  Second();
  window->close();
  window->show();
  EXPECT_FALSE(window->Chart().Shown());
  EXPECT_FALSE(window->DrawIme->isVisible());
  EXPECT_EQ(window->DrawBt->text(), "View Record");
  EXPECT_EQ(window->Chart().TrendIndex(1), 0);
}

}  // namespace
}  // namespace vidava::testing
