// The trend chart's arithmetic as tables: scale, geometry, redraw limits, labels.
#include <gtest/gtest.h>

#include "monitor/ChartScale.h"

namespace vidava::monitor {
namespace {

// One row holds the span's max and min and the five values ComputeScale must give for them.
struct ScaleCase {
  const char* name;
  int max, min;
  bool divide;
  int factor, center, base, step;
};

class ComputeScaleTest : public ::testing::TestWithParam<ScaleCase> {};

TEST_P(ComputeScaleTest, FitsTheSpanIntoTheChart) {
  const ScaleCase& c = GetParam();
  const ChartScaleValues s = ComputeScale(c.max, c.min);
  EXPECT_EQ(s.ChartDivide, c.divide);
  EXPECT_EQ(s.ChartFactor, c.factor);
  EXPECT_EQ(s.ChartCenter, c.center);
  EXPECT_EQ(s.ChartBase, c.base);
  EXPECT_EQ(s.GridStep, c.step);
}

// In these rows the centre is (max + min) / 2 cut to an integer (267 and 250 give 258). The base
// lies 100 below the centre, shrunk by the factor when multiplying (258 - 100 / 9 = 247) or
// stretched by it when dividing (330 - 100 * 2 = 130).
INSTANTIATE_TEST_SUITE_P(
    Spans, ComputeScaleTest,
    ::testing::Values(ScaleCase{"Span150MultipliesByOne", 400, 250, false, 1, 325, 225, 50},
                      ScaleCase{"Span0MultipliesByTen", 250, 250, false, 10, 250, 240, 10},
                      ScaleCase{"Span16StillTen", 266, 250, false, 10, 258, 248, 10},
                      ScaleCase{"Span17Nine", 267, 250, false, 9, 258, 247, 10},
                      ScaleCase{"Span40Four", 290, 250, false, 4, 270, 245, 50},
                      ScaleCase{"Span159One", 409, 250, false, 1, 329, 229, 50},
                      ScaleCase{"Span160DividesByOne", 410, 250, true, 1, 330, 230, 100},
                      ScaleCase{"Span161DividesByTwo", 411, 250, true, 2, 330, 130, 100},
                      ScaleCase{"Span800Five", 1000, 200, true, 5, 600, 100, 500},
                      ScaleCase{"Span3200Twenty", 3000, -200, true, 20, 1400, -600, 1000},
                      ScaleCase{"Span6400Forty", 6400, 0, true, 40, 3200, -800, 2000},
                      ScaleCase{"NegativeRange", -100, -250, false, 1, -175, -275, 50}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ChartScaleTest, DesignYCountsUpFromTheBaseline) {
  struct Row {
    int max, min, value, y;
  };
  // In these rows y = 201 - (value - base) * factor, or divided by the factor when dividing: 411
  // over base 130 is 281, halved and cut to 140, giving 61.
  const Row rows[] = {
      {250, 250, 250, 101},    // multiply by 10: base 240
      {250, 250, 241, 191},    //
      {400, 250, 325, 101},    // multiply by 1: centre in the middle
      {400, 250, 250, 176},    //
      {411, 250, 411, 61},     // divide by 2: 201 - 281 / 2
      {411, 250, 250, 141},    //
      {-100, -250, -275, 201}  // the base itself lies on the baseline
  };
  // Each failure names the max and the value, since several rows share a max.
  for (const Row& r : rows) {
    EXPECT_EQ(ComputeScale(r.max, r.min).DesignY(r.value), r.y) << r.max << " " << r.value;
  }
}

// The first grid line is the first multiple of the step strictly above the base, so a base that is
// itself a multiple gives the next line.
TEST(ChartScaleTest, FirstGridLineLiesAboveTheBase) {
  EXPECT_EQ(ComputeScale(250, 250).FirstGridLine(), 250);     // base 240, step 10: not 240
  EXPECT_EQ(ComputeScale(400, 250).FirstGridLine(), 250);     // base 225, step 50
  EXPECT_EQ(ComputeScale(-100, -250).FirstGridLine(), -250);  // base -275, step 50
  EXPECT_EQ(ComputeScale(3000, -200).FirstGridLine(), 0);     // base -600, step 1000
  EXPECT_EQ(ComputeScale(450, 300).FirstGridLine(), 300);     // base 275, step 50
}

TEST(ChartScaleTest, NewSampleOutsideTheBandNeedsANewScale) {
  struct Row {
    int y;
    bool full;
  };
  // These rows put the kept band at 2 to 185: a y of 1 or less, or of 186 and over, needs the
  // whole chart redrawn.
  for (const Row r : {Row{186, true}, Row{185, false}, Row{2, false}, Row{1, true}, Row{-40, true},
                      Row{300, true}}) {
    EXPECT_EQ(NeedsFullRedraw(r.y), r.full) << r.y;
  }
}

TEST(ChartGeometryTest, ScalesWithTheScreen) {
  struct Row {
    int W, left, right, bottom, width, height, x300;
  };
  // The left edge is W / 16, and X scales by W / 800 from there: at 1024, 64 + 300 * 1.28 = 448.
  const Row rows[] = {{800, 50, 770, 200, 785, 240, 350},
                      {1024, 64, 985, 256, 1004, 307, 448},
                      {1920, 120, 1848, 480, 1884, 576, 840}};
  for (const Row& r : rows) {
    const ChartGeometry g = ComputeGeometry(r.W);
    EXPECT_EQ(g.ChartLeft, r.left) << r.W;
    EXPECT_EQ(g.ChartRight, r.right) << r.W;
    EXPECT_EQ(g.ChartTop, 0);
    EXPECT_EQ(g.ChartBottom, r.bottom) << r.W;
    EXPECT_EQ(g.ChartWidth, r.width) << r.W;
    EXPECT_EQ(g.ChartHeight, r.height) << r.W;
    EXPECT_EQ(g.X(300), r.x300) << r.W;
  }
}

TEST(ChartLabelTest, TenthsWithSignAndOneDecimal) {
  EXPECT_EQ(ValueLabel(253), "25.3");
  EXPECT_EQ(ValueLabel(-125), "-12.5");
  // The sign stays when the whole part is zero.
  EXPECT_EQ(ValueLabel(-5), "-0.5");
  EXPECT_EQ(ValueLabel(0), "0.0");
  // Grid values are tenths too: 2500 is 250.0.
  EXPECT_EQ(GridLabel(2500), "250.0");
  EXPECT_EQ(GridLabel(-50), "-5.0");
}

}  // namespace
}  // namespace vidava::monitor
