// The chart drawn on its image: traces in their slot colours where the arithmetic puts them.
#include <gtest/gtest.h>

#include <QApplication>
#include <tuple>
#include <vector>

#include "recording/RecordFormat.h"
#include "recording/TrendChart.h"

namespace vidava::recorder {
namespace {

// Three flat-ish traces far enough apart not to cross: slot 1 around 20.0, slot 4 around
// 25.0, slot 8 around 30.0 degrees, rising by a tenth every 100 points.
struct Samples {
  std::vector<int32_t> values[9];
  TraceSeries series;
  Samples() {
    for (int n : {1, 4, 8}) {
      values[n].resize(601);
      for (int i = 0; i <= 600; ++i) values[n][i] = 200 + 50 * (n == 4) + 100 * (n == 8) + i / 100;
      series.values[n] = values[n].data();
    }
  }
};

class TrendChartTest : public ::testing::TestWithParam<int> {
 protected:
  // A fresh chart set up for live points between 20.0 and 30.0 degrees.
  void StartLive() {
    chart.FitRange(200, 300);
    chart.ClearChart();
    chart.ComputeScale(s.series, 0);
  }

  // A viewer's redraw of the first points, labelled with the lines' stamps.
  void ViewerRedraw(int points) {
    chart.FitRange(200, 306);
    chart.RedrawChart(s.series, 0, points, &axis);
  }

  TrendChart chart{GetParam()};
  Samples s;
  std::vector<std::optional<int>> stamps{[] {  // a line every 2 s from 8:00
    std::vector<std::optional<int>> every2s;
    for (int i = 0; i <= 600; ++i) every2s.push_back(8 * 3600 + 2 * i);
    return every2s;
  }()};
  const TimeAxis axis{stamps};
};

TEST_P(TrendChartTest, RedrawPutsEachTraceInItsColour) {
  chart.FitRange(200, 306);
  chart.RedrawChart(s.series, 0, 600);
  EXPECT_EQ(chart.Rate(), "1 : 3");
  const QImage& image = chart.Image();
  for (int n : {1, 4, 8}) {
    for (int i : {10, 120, 333, 599}) {
      // Between two points a segment is flat; look one pixel left of the point.
      const QPoint at(chart.PointX(i) - 1, chart.PixelY(s.values[n][i]));
      EXPECT_EQ(image.pixelColor(at), TraceColor(n)) << "slot " << n << " point " << i;
    }
  }
  // Between the traces the plot stays blank.
  EXPECT_EQ(image.pixelColor(chart.PointX(299) - 1, chart.PixelY(225)), QColor(Qt::white));
}

TEST_P(TrendChartTest, LivePointsExtendTheTracesAndClearingBlanksThem) {
  StartLive();
  for (int count = 2; count <= 120; ++count) chart.PlotNewest(s.series, count, "10:00:00");
  EXPECT_EQ(chart.Rate(), "1 : 3");  // all in band: no rescale
  for (int n : {1, 4, 8}) {
    const QPoint at(chart.PointX(60), chart.PixelY(s.values[n][59]));
    EXPECT_EQ(chart.Image().pixelColor(at), TraceColor(n)) << n;
  }
  chart.ClearChart();
  EXPECT_EQ(chart.Image().pixelColor(chart.PointX(60), chart.PixelY(s.values[4][59])),
            QColor(Qt::white));
}

// A live page's first point alone sets the range: what the chart held before is forgotten.
TEST_P(TrendChartTest, ANewPageIsScaledFromItsFirstPoint) {
  StartLive();
  TrendChart page(GetParam());
  page.FitRange(-500, 2000);
  page.ClearChart();
  page.StartPage(s.series);
  EXPECT_EQ(page.RangeMin(), 200);
  EXPECT_EQ(page.RangeMax(), 300);
  EXPECT_TRUE(page.Image() == chart.Image());
}

TEST_P(TrendChartTest, APointLeavingTheBandRescalesAndRedraws) {
  chart.FitRange(200, 300);
  chart.ComputeScale(s.series, 0);
  ASSERT_EQ(chart.Rate(), "1 : 3");
  for (int count = 2; count <= 10; ++count) chart.PlotNewest(s.series, count, "");
  s.values[8][10] = 900;  // far above the top
  chart.PlotNewest(s.series, 11, "");
  EXPECT_EQ(chart.Rate(), "2 : 1");
  EXPECT_EQ(chart.RangeMax(), 900);
  // The earlier points are drawn again at the new scale.
  EXPECT_EQ(chart.Image().pixelColor(chart.PointX(5) - 1, chart.PixelY(s.values[4][5])),
            TraceColor(4));
}

// Dark pixels (time label text, black but smoothed) in the label row `designRow` under the plot,
// near point i.
bool TimeLabelAt(const TrendChart& chart, int i, int designRow, int width) {
  const int x = chart.PointX(i) - 20, y = chart.BottomEdge() + width * designRow / 800;
  for (int dy = 0; dy < width * 15 / 800; ++dy)
    for (int dx = 0; dx < width * 40 / 800; ++dx)
      if (chart.Image().valid(x + dx, y + dy) && qGray(chart.Image().pixel(x + dx, y + dy)) < 128)
        return true;
  return false;
}

constexpr int Lower = 35, Upper = 15;

TEST_P(TrendChartTest, LiveTimeLabelsStartOnTheLowerRowAndAlternate) {
  StartLive();
  for (int count = 2; count <= 150; ++count) chart.PlotNewest(s.series, count, "10:00:00");
  for (auto [point, row, shown] : std::vector<std::tuple<int, int, bool>>{{50, Lower, true},
                                                                          {50, Upper, false},
                                                                          {100, Upper, true},
                                                                          {100, Lower, false},
                                                                          {150, Lower, true},
                                                                          {200, Upper, false}})
    EXPECT_EQ(TimeLabelAt(chart, point, row, GetParam()), shown) << point << " row " << row;
}

TEST_P(TrendChartTest, ARedrawWithAClockStartsItsTimeLabelsOnTheUpperRow) {
  ViewerRedraw(600);
  EXPECT_TRUE(TimeLabelAt(chart, 50, Upper, GetParam()));
  EXPECT_FALSE(TimeLabelAt(chart, 50, Lower, GetParam()));
  EXPECT_TRUE(TimeLabelAt(chart, 100, Lower, GetParam()));
  // Without a clock (the live chart) or with unreadable stamps no time is printed.
  chart.ClearChart();
  chart.RedrawChart(s.series, 0, 600, nullptr);
  EXPECT_FALSE(TimeLabelAt(chart, 50, Upper, GetParam()));
  EXPECT_FALSE(TimeLabelAt(chart, 100, Lower, GetParam()));
  std::fill(stamps.begin(), stamps.end(), std::nullopt);
  ViewerRedraw(600);
  EXPECT_FALSE(TimeLabelAt(chart, 50, Upper, GetParam()));
  EXPECT_FALSE(TimeLabelAt(chart, 100, Lower, GetParam()));
}

// Thinned to fewer than 50 points, a view has no time label of its own, and none of the view
// before may stand under points that are not there.
TEST_P(TrendChartTest, AViewerRedrawClearsTheTimeLabelsOfTheViewBefore) {
  ViewerRedraw(600);
  ASSERT_TRUE(TimeLabelAt(chart, 100, Lower, GetParam()));
  ViewerRedraw(40);
  for (int point : {50, 100, 550})
    for (int row : {Upper, Lower})
      EXPECT_FALSE(TimeLabelAt(chart, point, row, GetParam())) << point << " row " << row;
}

// Grey pixels of grid values, left of the value axis.
int GridValuePixels(const TrendChart& chart) {
  int grey = 0;
  for (int y = 0; y < chart.BottomEdge() - 3; ++y)
    for (int x = 0; x < chart.LeftEdge() - 2; ++x)
      grey += chart.Image().pixelColor(x, y) != QColor(Qt::white);
  return grey;
}

TEST_P(TrendChartTest, AViewWithoutPointsDrawsNoGridValues) {
  chart.FitRange(200, 306);
  chart.RedrawChart(s.series, 0, 600);
  ASSERT_GT(GridValuePixels(chart), 0);
  std::vector<int32_t> gap(601, NoData);
  TraceSeries gapOnly;
  gapOnly.values[2] = gap.data();
  for (const TraceSeries& series : {TraceSeries{}, gapOnly}) {
    chart.FitRange(0, 0);
    chart.RedrawChart(series, 0, 600);
    EXPECT_EQ(GridValuePixels(chart), 0);
  }
}

// The rows under the axis left of the first time label: "Time" and nothing else.
QImage UnderTheAxisLeft(const TrendChart& chart) {
  return chart.Image().copy(QRect(QPoint(0, chart.BottomEdge() + 2),
                                  QPoint(chart.LabelColumnEnd(), chart.Image().height() - 1)));
}

// Pages of a file at many levels: no value label reaches under the axis, and a page drawn
// after the others looks as it does on a fresh chart.
TEST_P(TrendChartTest, NoLabelUnderTheAxisAndNoneLeftFromAnEarlierPage) {
  TrendChart blank{GetParam()};
  blank.ClearChart();
  Samples page;
  for (int shift = -330; shift <= 330; shift += 11) {
    for (int n : {1, 4, 8})
      for (int i = 0; i <= 600; ++i) page.values[n][i] = s.values[n][i] + shift - 4 * (i % 3);
    chart.FitRange(200 + shift - 8, 306 + shift);
    chart.RedrawChart(page.series, 0, 600, &axis);
    ASSERT_EQ(UnderTheAxisLeft(chart), UnderTheAxisLeft(blank)) << "shift " << shift;
  }
  TrendChart fresh{GetParam()};
  for (TrendChart* c : {&chart, &fresh}) {
    c->FitRange(200, 306);
    c->RedrawChart(s.series, 0, 600, &axis);
  }
  EXPECT_EQ(chart.Image(), fresh.Image());
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, TrendChartTest, ::testing::Values(800, 1024, 1920));

}  // namespace
}  // namespace vidava::recorder
