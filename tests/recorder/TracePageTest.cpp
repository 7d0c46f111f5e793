// The window's page of points on its own: a recording's page wraps after 600 cycles keeping
// its last one, and a viewer's block is drawn from the view's start.
#include <gtest/gtest.h>

#include "recorder/TracePage.h"

namespace vidava::testing {
namespace {

using namespace vidava::recorder;

TEST(TracePageTest, The601stCycleStartsANewPageFromItself) {
  TracePage page;
  for (int cycle = 0; cycle < PagePoints; ++cycle) {
    page.Store(2, cycle);
    ASSERT_FALSE(page.CompleteCycle()) << cycle;
  }
  EXPECT_EQ(page.Count(), PagePoints);
  page.Store(2, 777);
  EXPECT_TRUE(page.CompleteCycle());
  EXPECT_EQ(page.Count(), 1);
  EXPECT_EQ(page.Drawn(2, 0), 777);
  for (int i : {1, 300, PagePoints}) EXPECT_EQ(page.Drawn(2, i), 0) << i;
  const TraceSeries series = page.Series({0, 0, 5, 0, 0, 0, 0, 0, 0});
  EXPECT_EQ(series.values[1], nullptr);
  ASSERT_NE(series.values[2], nullptr);
  EXPECT_EQ(series.values[2][0], 777);
}

TEST(TracePageTest, AViewIsDrawnFromItsStart) {
  TracePage page;
  const TraceColumns columns = page.Columns();
  for (int i = 0; i < 100; ++i) columns[0][static_cast<size_t>(i)] = 1000 + i;
  page.Show(40, 25);
  EXPECT_EQ(page.Start(), 40);
  EXPECT_EQ(page.Count(), 25);
  EXPECT_EQ(page.Drawn(1, 0), 1040);
  EXPECT_EQ(page.Drawn(1, 24), 1064);
  page.Restart();
  EXPECT_EQ(page.Count(), 0);
  EXPECT_EQ(page.Drawn(1, 0), 1000);
}

}  // namespace
}  // namespace vidava::testing
