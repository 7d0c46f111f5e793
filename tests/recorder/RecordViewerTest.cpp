#include "recording/RecordViewer.h"
#include "recording/TrendChart.h"

#include <gtest/gtest.h>

#include "tests/recorder/RecordFiles.h"
#include "tests/recorder/RecordGenerator.h"

namespace vidava::recorder {
namespace {

using testing::GeneratedRecord;
using testing::GeneratedValue;
using testing::GenerateRecord;

class RecordViewerTest : public testing::RecordFileTestBase {
 protected:
  // Generates the file and loads it; the sample time box then holds the file's own time.
  RecordViewer::View Load(const GeneratedRecord& record) {
    GenerateRecord(Path("rec.txt"), record);
    sampleSeconds_ = record.sampleTime;
    return viewer_.LoadRecordFile(Path("rec.txt"), TraceBuffer);
  }
  // A redraw at a track bar position; reposition after a change of sample time.
  RecordViewer::View Show(int position, bool reposition = false) {
    plan_ = viewer_.PlanView(sampleSeconds_, position, reposition);
    return viewer_.ShowViewWindow(plan_, TraceBuffer);
  }
  // A window of lines d..e that loads its block afresh.
  RecordViewer::View ShowLoaded(int d, int e) {
    RecordViewer::Plan plan = viewer_.PlanView(1, 0, false);
    plan.d = d;
    plan.e = e;
    plan.load = true;
    return viewer_.ShowViewWindow(plan, TraceBuffer);
  }
  // Data line shown at index i of the window (slot 0 holds the line number).
  int32_t LineAt(const RecordViewer::View& view, int i) const {
    return storage_[0][static_cast<size_t>(view.start + i)];
  }

  RecordViewer viewer_;
  RecordViewer::Plan plan_;
  int sampleSeconds_ = 1;
};

TEST_F(RecordViewerTest, AShortFileFitsTheChartWithoutTrackBar) {
  const RecordViewer::View view = Load({.lines = 100});
  ASSERT_FALSE(view.broken);
  EXPECT_FALSE(view.trackVisible);
  EXPECT_EQ(view.start, 0);
  EXPECT_EQ(view.PointCount, 100);
  EXPECT_EQ(LineAt(view, 99), 99);
}

TEST_F(RecordViewerTest, SixHundredAndOneLinesScrollAndComeBack) {
  const RecordViewer::View loaded = Load({.lines = 601});
  EXPECT_TRUE(loaded.trackVisible);
  EXPECT_EQ(loaded.PointCount, 600);

  const RecordViewer::View end = Show(600);
  EXPECT_TRUE(end.trackVisible);
  EXPECT_FALSE(plan_.load);  // still inside the first block
  EXPECT_EQ(LineAt(end, 0), 21);
  EXPECT_EQ(LineAt(end, end.PointCount - 1), 600);

  const RecordViewer::View back = Show(0);
  EXPECT_EQ(back.start, loaded.start);
  EXPECT_EQ(back.PointCount, loaded.PointCount);
  EXPECT_EQ(LineAt(back, 0), 0);
}

TEST_F(RecordViewerTest, ALongFileIsReadInBlocksAroundTheWindow) {
  const RecordViewer::View loaded = Load({.lines = 20000});
  EXPECT_EQ(viewer_.RecordCount(), 20000);
  EXPECT_TRUE(loaded.trackVisible);
  EXPECT_EQ(viewer_.BlockBase(), 0);
  EXPECT_EQ(storage_[0][5999], 5999);  // the first 6000 lines at once

  // The track bar maps 0..600 onto window starts 0..19420.
  EXPECT_EQ(viewer_.PlanView(1, 0, false).d, 0);
  EXPECT_EQ(viewer_.PlanView(1, 600, false).d, 19420);

  const RecordViewer::View far = Show(278);
  ASSERT_EQ(plan_.d, 8997);
  EXPECT_TRUE(plan_.load);
  EXPECT_EQ(viewer_.BlockBase(), 6000);  // block 2: the window lies 2997 points into it
  EXPECT_EQ(far.start, 2997);
  EXPECT_EQ(far.PointCount, 600);
  EXPECT_EQ(LineAt(far, 0), 8997);
  EXPECT_EQ(LineAt(far, 599), 9596);

  // A window starting at 9000 is 3000 points into the block at line 6000, as close to its
  // middle as a window can be.
  EXPECT_EQ(ShowLoaded(9000, 9600).start, 3000);
  EXPECT_EQ(viewer_.BlockBase(), 6000);

  const RecordViewer::View last = Show(600);
  EXPECT_EQ(viewer_.BlockBase(), 18000);
  EXPECT_EQ(last.PointCount, 580);
  EXPECT_EQ(LineAt(last, 579), 19999);

  Show(599);  // a small move stays inside the block
  EXPECT_FALSE(plan_.load);
}

TEST_F(RecordViewerTest, AFileViewedAtThreeTimesItsSampleTimeShowsEveryThirdLine) {
  Load({.sampleTime = 2, .lines = 20000, .startSeconds = 8 * 3600});
  sampleSeconds_ = 6;
  const RecordViewer::View view = Show(0, true);
  EXPECT_EQ(plan_.k, 3);
  EXPECT_EQ(LineAt(view, 1), 3);
  EXPECT_EQ(LineAt(view, 599), 1797);
  EXPECT_EQ(storage_[0][5999], 17997);  // the block spans 18000 lines
  // Each point is labelled with its own line's stamp: 6 s apart here.
  ASSERT_GE(viewer_.Stamps().size(), 2u);
  EXPECT_EQ(viewer_.Stamps()[0], 8 * 3600);
  EXPECT_EQ(viewer_.Stamps()[1], 8 * 3600 + 6);
}

TEST_F(RecordViewerTest, ChangingTheSampleTimeKeepsTheFirstLineAndReloads) {
  Load({.lines = 20000});
  Show(300);
  const int64_t first = viewer_.ViewPosition();
  ASSERT_EQ(first, 9710);

  sampleSeconds_ = 2;
  const RecordViewer::View view = Show(300, true);  // the track bar still where it was
  EXPECT_TRUE(plan_.load);
  EXPECT_EQ(plan_.position, 309);  // moved to keep the line
  // Within one track bar step of the old first line.
  EXPECT_LE(std::abs(viewer_.ViewPosition() - first), 2 * (10000 - 580) / 600 + 2);
  EXPECT_EQ(LineAt(view, 0), viewer_.ViewPosition());
  EXPECT_EQ(LineAt(view, 1), viewer_.ViewPosition() + 2);

  // Back to 1 s: the same line again.
  sampleSeconds_ = 1;
  const RecordViewer::View back = Show(plan_.position, true);
  EXPECT_EQ(LineAt(back, 0), viewer_.ViewPosition());
  EXPECT_LE(std::abs(viewer_.ViewPosition() - first), 2 * (10000 - 580) / 600 + 2);
}

TEST_F(RecordViewerTest, HiddenTracesTakeNoPartInTheRange) {
  const RecordViewer::View view = Load({.addresses = {1, 2, 3, 0, 0, 0, 0, 0}, .lines = 100});
  const ValueRange all = ViewRange(TraceBuffer, {1, 2, 3, 0, 0, 0, 0, 0}, 0, view.PointCount);
  const ValueRange third = ViewRange(TraceBuffer, {0, 0, 3, 0, 0, 0, 0, 0}, 0, view.PointCount);
  EXPECT_EQ(all.RangeMin, GeneratedValue(0, 1));
  EXPECT_EQ(all.RangeMax, GeneratedValue(99, 2));
  EXPECT_EQ(third.RangeMin, GeneratedValue(0, 2));
  EXPECT_EQ(third.RangeMax, GeneratedValue(99, 2));
  EXPECT_EQ(ViewRange(TraceBuffer, {}, 0, view.PointCount).RangeMax, 0);
}

TEST_F(RecordViewerTest, GapsTakeNoPartInTheRange) {
  storage_[0] = {NoData, 40, NoData, -7, NoData};
  const ValueRange range = ViewRange(TraceBuffer, {1, 0, 0, 0, 0, 0, 0, 0}, 0, 5);
  EXPECT_EQ(range.RangeMax, 40);
  EXPECT_EQ(range.RangeMin, -7);
}

TEST(ViewerChart, ADroppedControllersGapIsLeftBlank) {
  std::vector<int32_t> values(100, 250);
  std::fill(values.begin() + 40, values.begin() + 60, NoData);
  TraceSeries series;
  series.values[2] = values.data();
  TrendChart chart(1600);  // two pixels per point: a column between each two points
  chart.FitRange(250, 250);
  chart.RedrawChart(series, 0, 100);
  const auto traced = [&](int i) {  // the trace's colour in the column left of point i
    for (int y = 0; y < chart.BottomEdge(); ++y)
      if (chart.Image().pixelColor(chart.PointX(i) - 1, y) == TraceColor(2)) return true;
    return false;
  };
  EXPECT_TRUE(traced(30));
  for (int i : {40, 50, 60}) EXPECT_FALSE(traced(i)) << i;  // into, through and out of the gap
  EXPECT_TRUE(traced(61));
}

TEST_F(RecordViewerTest, AFileCutByACrashShowsEveryCompleteLine) {
  const RecordViewer::View loaded =
      Load({.lines = 7000, .finished = false, .tail = "0 7000   7005   "});
  ASSERT_FALSE(loaded.broken);
  EXPECT_EQ(viewer_.RecordCount(), 7000);
  // A far window loads the block at line 6000, which holds the last complete lines.
  EXPECT_EQ(ShowLoaded(9000, 9600).start, 3000);
  EXPECT_EQ(viewer_.BlockBase(), 6000);

  const RecordViewer::View last = Show(600);
  ASSERT_FALSE(last.broken);
  EXPECT_EQ(LineAt(last, last.PointCount - 1), 6999);
}

TEST_F(RecordViewerTest, ABrokenLineInALaterBlockIsReported) {
  GeneratedRecord record{.lines = 9000};
  GenerateRecord(Path("rec.txt"), record);
  {
    // Spoil one value of line 8000 in place.
    std::fstream file(Path("rec.txt"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(HeaderBytes + 8000 * (16 + 14 + 2) + 2);
    file << "x";
  }
  ASSERT_FALSE(viewer_.LoadRecordFile(Path("rec.txt"), TraceBuffer).broken);
  EXPECT_TRUE(Show(600).broken);
}

TEST_F(RecordViewerTest, AnUnreadableTimeStampLeavesNoTime) {
  WriteAll(Path("rec.txt"),
           "01  00  00  00  00  00  00  00  01\r\n0 1      1      sometime\r\nEnd\r\n");
  ASSERT_FALSE(viewer_.LoadRecordFile(Path("rec.txt"), TraceBuffer).broken);
  ASSERT_EQ(viewer_.Stamps().size(), 1u);
  EXPECT_FALSE(viewer_.Stamps()[0].has_value());
}

}  // namespace
}  // namespace vidava::recorder
