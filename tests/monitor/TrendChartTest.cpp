// The trend chart: sampling into the rings, and what the drawn picture shows.
#include <gtest/gtest.h>

#include <set>

#include "monitor/TrendChart.h"

namespace vidava::monitor {
namespace {

const QRgb White = qRgb(255, 255, 255);
const QRgb Silver = qRgb(192, 192, 192);
const QRgb Black = qRgb(0, 0, 0);

// Slot 1 selected and polled, the chart shown, at the 800-pixel design width.
class TrendChartTest : public ::testing::Test {
 protected:
  TrendChartTest() {
    active[1] = true;
    chart.SetShown(true);
  }
  void Tick(int pv, int times = 1) {
    for (int i = 0; i < times; ++i) {
      pvs[1] = pv;
      chart.Sample(pvs, active, 1);
    }
  }
  QRgb Pixel(int x, int y) const { return chart.Picture().pixel(x, y); }
  // Columns of the plotted area with a dotted minute mark: lit pixels high above the trace.
  std::set<int> MinuteMarks() const {
    std::set<int> marks;
    const ChartGeometry& g = chart.Geometry();
    for (int x = g.ChartLeft; x <= g.ChartRight + 4; ++x) {
      for (int y = 20; y < 60; ++y) {
        if (Pixel(x, y) == White) marks.insert(x);
      }
    }
    return marks;
  }
  static std::set<int> Shifted(std::set<int> marks, int by) {
    std::set<int> out;
    for (int x : marks) out.insert(x + by);
    return out;
  }

  PerSlot<int> pvs{};
  PerSlot<bool> active{};
  TrendChart chart;
};

TEST_F(TrendChartTest, SamplesOnlyActiveSlotsAndFoldsTheRingAt720) {
  active[3] = true;  // slot 2 is connected but waits for its rescan: not active
  chart.SetShown(false);
  for (int i = 0; i < 5; ++i) {
    pvs[3] = 100 + i;
    Tick(200 - i);
  }
  EXPECT_EQ(chart.TrendIndex(1), 5);
  EXPECT_EQ(chart.TrendIndex(2), 0);
  EXPECT_EQ(chart.TrendIndex(3), 5);
  EXPECT_EQ(chart.TrendMax(3), 104);
  EXPECT_EQ(chart.TrendMin(1), 196);

  Tick(300, 720 - 5);  // positions 5..719
  EXPECT_FALSE(chart.TrendWrapped(1));
  Tick(300);  // position 720 goes to 0
  EXPECT_TRUE(chart.TrendWrapped(1));
  EXPECT_EQ(chart.TrendIndex(1), 1);
  EXPECT_EQ(chart.TrendIndex(3), 1);
}

TEST_F(TrendChartTest, TraceRunsWhiteOverTheGridAtTheSamplesPlace) {
  // A steady 25.0: span 0, ten design pixels a tenth, the value on design y 101.
  Tick(250, 301);
  EXPECT_EQ(Pixel(350, 101), White);   // the 300th sample
  EXPECT_EQ(Pixel(352, 101), Silver);  // past the newest sample only the grid line
  EXPECT_EQ(Pixel(349, 99), Black);
  EXPECT_EQ(Pixel(350, 99), White);   // position 300 carries a minute mark
  EXPECT_EQ(Pixel(49, 150), White);   // vertical axis
  EXPECT_EQ(Pixel(600, 201), White);  // time axis
}

TEST_F(TrendChartTest, SampleOutsideTheScaleRedrawsWithANewOne) {
  Tick(250, 100);
  ASSERT_EQ(chart.Scale().ChartCenter, 250);
  Tick(260);  // design y 1 on the old scale
  EXPECT_EQ(chart.Scale().ChartCenter, 255);
  EXPECT_EQ(Pixel(150, 51), White);   // the 100th sample at 26.0 on the new scale
  EXPECT_EQ(Pixel(149, 151), White);  // its neighbour at 25.0
}

TEST_F(TrendChartTest, FullRingScrollsOnePixelATickAndItsMinuteMarksMoveWithIt) {
  Tick(250, 721);  // wraps: the new, narrower span asks for a full redraw
  std::set<int> expected;
  for (int x = 110; x <= 770; x += 60) expected.insert(x);
  ASSERT_EQ(MinuteMarks(), expected);

  Tick(250);
  EXPECT_EQ(MinuteMarks(), Shifted(expected, -1));
  EXPECT_EQ(Pixel(770, 101), White);  // newest sample at the right edge

  Tick(250, 59);  // position 60: a new mark enters at the right edge
  std::set<int> later = Shifted(expected, -60);
  later.insert(770);
  EXPECT_EQ(MinuteMarks(), later);
}

TEST_F(TrendChartTest, ScrollsByTheScaledStepAtFullHdWidth) {
  chart.SetGeometry(1920);
  Tick(250, 721);
  const std::set<int> before = MinuteMarks();
  ASSERT_EQ(before.size(), 12u);
  Tick(250);  // position 1: x steps from 2 to 4 pixels
  EXPECT_EQ(MinuteMarks(), Shifted(before, -2));
}

}  // namespace
}  // namespace vidava::monitor
