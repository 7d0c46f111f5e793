/*
 * Checks how a value range in tenths is fitted to the chart: the ratio caption, compression, grid
 * step, where values land in rows, how far apart grid lines stay, which rows lie in the band and
 * how tenths are written. The table pins the ratio boundaries: compressed n : 1 holds spans up to
 * 361 * n - 1, so span 721 is 2 : 1, 722 is 3 : 1, and the full 16-bit span of 65535 gives 182 :
 * 1.
 */
#include <gtest/gtest.h>

#include "recording/ChartScale.h"

namespace vidava::recorder {
namespace {

struct ScaleCase {
  const char* name;
  int rangeMin, rangeMax;
  const char* rate;
  bool compress;
  int gridStep;
};

class FitScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(FitScaleTest, RatioCaptionAndGridStep) {
  const ScaleCase& c = GetParam();
  const ChartScale scale = FitScale(c.rangeMin, c.rangeMax);
  EXPECT_EQ(RateText(scale), c.rate);
  EXPECT_EQ(scale.ScaleCompress, c.compress);
  EXPECT_EQ(GridStep(scale), c.gridStep);
  // The middle of the range lies on or next to the chart's middle row.
  EXPECT_NEAR(DesignRow(scale, c.rangeMin + (c.rangeMax - c.rangeMin) / 2), 201,
              scale.ScaleCompress ? 0 : scale.ScaleRatio);
}

INSTANTIATE_TEST_SUITE_P(
    Spans, FitScaleTest,
    ::testing::Values(ScaleCase{"Span0", 250, 250, "1 : 10", false, 50},
                      ScaleCase{"Span36", 0, 36, "1 : 10", false, 50},
                      ScaleCase{"Span37", 0, 37, "1 : 9", false, 50},
                      ScaleCase{"Span359", 100, 459, "1 : 1", false, 50},
                      ScaleCase{"Span360", 100, 460, "1 : 1", true, 100},
                      ScaleCase{"Span721", 0, 721, "2 : 1", true, 100},
                      ScaleCase{"Span722", 0, 722, "3 : 1", true, 100},
                      ScaleCase{"Ratio3", -1082, 0, "3 : 1", true, 100},
                      ScaleCase{"Ratio4", -500, 583, "4 : 1", true, 500},
                      ScaleCase{"Ratio14", 0, 361 * 14 - 1, "14 : 1", true, 500},
                      ScaleCase{"Ratio15", 0, 361 * 14, "15 : 1", true, 1000},
                      ScaleCase{"Ratio90", 0, 361 * 90 - 1, "90 : 1", true, 1000},
                      ScaleCase{"Ratio91", 0, 361 * 90, "91 : 1", true, 2000},
                      ScaleCase{"FullWordRange", -32768, 32767, "182 : 1", true, 5000},
                      ScaleCase{"EmptyRange", 1, 0, "1 : 10", false, 50}),
    [](const auto& info) { return std::string(info.param.name); });

// However wide the range, neighbouring grid lines leave room for a label between them.
TEST(GridStepTest, LinesStayALabelHeightApart) {
  // Spans step by 7 over the whole 16-bit range, split around zero: span 7 gives -3..4. Higher
  // values have smaller rows, so each line must be at least LabelHeight rows above the one before
  // it.
  for (int span = 0; span <= 65535; span += 7) {
    const ChartScale scale = FitScale(-span / 2, span - span / 2);
    const std::vector<int> lines = GridLines(scale, 800);
    for (size_t i = 1; i < lines.size(); ++i)
      ASSERT_GE(DesignRow(scale, lines[i - 1]) - DesignRow(scale, lines[i]), LabelHeight)
          << RateText(scale);
  }
}

// All values equal: the traces lie on row 201 and exactly one grid line is drawn.
TEST(GridLinesTest, FlatTraceAtWholeAndOddDegrees) {
  // The image width does not change where a flat trace or its single grid line goes.
  for (int width : {800, 1024, 1920}) {
    const ChartScale at25 = FitScale(250, 250);
    EXPECT_EQ(DesignRow(at25, 250), 201);
    EXPECT_EQ(GridLines(at25, width), std::vector<int>{250}) << width;
    const ChartScale at26 = FitScale(260, 260);
    EXPECT_EQ(DesignRow(at26, 260), 201);
    EXPECT_EQ(GridLines(at26, width), std::vector<int>{250}) << width;
    // At 1 : 10, 10 tenths below 260 lie 100 rows lower: 201 + 100 = 301.
    EXPECT_EQ(DesignRow(at26, 250), 301);
  }
}

TEST(GridLinesTest, NegativeRangeGridsOnMultiplesBelowZero) {
  const ChartScale scale = FitScale(-2000, -1000);  // 3 : 1, grid 10.0 degrees
  const std::vector<int> lines = GridLines(scale, 800);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.front() % 100, 0);
  EXPECT_LE(lines.front() - GridStep(scale), scale.ScaleBase);
  // The first line is the lowest multiple of 100 above ScaleBase.
  EXPECT_GT(lines.front(), scale.ScaleBase);
  EXPECT_GT(DesignRow(scale, lines.back()), 0);
  // The last line is still on the chart (row above 0), and one more step would leave it.
  EXPECT_LE(DesignRow(scale, lines.back() + GridStep(scale)), 0);
  // GridFloor rounds towards minus infinity, so -30 goes to -50, not to 0 as truncating division
  // would give.
  EXPECT_EQ(GridFloor(-30, 50), -50);
  EXPECT_EQ(GridFloor(-50, 50), -50);
  EXPECT_EQ(GridFloor(30, 50), 0);
}

TEST(BandTest, RowsTwoTo380StayRowsOneAnd381Rescale) {
  for (auto [row, in] : std::vector<std::pair<int, bool>>{
           {0, false}, {1, false}, {2, true}, {201, true}, {380, true}, {381, false}})
    EXPECT_EQ(InBand(row), in) << row;
}

TEST(ValueTextTest, TenthsWithSign) {
  for (auto [tenths, text] : std::vector<std::pair<int, std::string>>{{567, "56.7"},
                                                                      {-567, "-56.7"},
                                                                      {-5, "-0.5"},
                                                                      {0, "0.0"},
                                                                      {5, "0.5"},
                                                                      {-32768, "-3276.8"},
                                                                      {32767, "3276.7"}})
    EXPECT_EQ(ValueText(tenths), text) << tenths;
}

}  // namespace
}  // namespace vidava::recorder
