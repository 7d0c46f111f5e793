// The window at the screen sizes it is used on: every control and the whole chart on screen,
// captions that fit their panels.
#include <QFontMetrics>
#include <QToolBar>

#include "recorder/ChartCanvas.h"
#include "tests/recorder/RecorderFixture.h"
#include "ui/Screen.h"

namespace vidava::testing {

using namespace vidava::recorder;
namespace {

// A screen and the margin left and right of the scaled content on it: 0 where the layout fills
// the width (4:3 and narrower), half the rest where the height limits the scale.
struct LayoutCase {
  QSize screen;
  int margin;
};

class RecorderLayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  RecorderLayoutTest() : saved_(ScreenWidth, ScreenHeight) {
    ScreenWidth = GetParam().screen.width();
    ScreenHeight = GetParam().screen.height();
    window = std::make_unique<TVQR3>(settings, std::make_unique<ScriptedLink>());
    window->show();
    window->setWindowState(Qt::WindowNoState);
    window->resize(GetParam().screen);
  }
  ~RecorderLayoutTest() override {
    ScreenWidth = saved_.width();
    ScreenHeight = saved_.height();
  }

  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  std::unique_ptr<TVQR3> window;

 private:
  QSize saved_;
};

TEST_P(RecorderLayoutTest, EveryControlAndTheLabelsUnderTheChartStayOnScreen) {
  const QRect screen(QPoint(0, 0), GetParam().screen);
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(screen.contains(child->geometry())) << child->objectName().toStdString();
  EXPECT_GT(window->ResultT->height(), ScaleWidth() * 300 / 800);
}

// The design leaves 4 units left of the address panels and 20 right of the chart; on a wide
// screen both gaps grow by the same margin. The tool bar alone spans the whole width.
TEST_P(RecorderLayoutTest, ContentLiesInTheMiddleOfTheScreen) {
  QRect content;
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child != window->ToolBar1) content |= child->geometry();
  const int right = GetParam().screen.width() - 1 - content.right();
  EXPECT_NEAR(content.left() - Scaled(4), GetParam().margin, 1);
  EXPECT_NEAR(right - Scaled(20), GetParam().margin, 2);
  EXPECT_EQ(content.left(), window->Panel[1]->x());
  EXPECT_EQ(content.right(), window->ResultT->geometry().right());
  EXPECT_EQ(window->ToolBar1->geometry(), QRect(0, 0, GetParam().screen.width(), Scaled(42)));
}

TEST_P(RecorderLayoutTest, CaptionsFitTheirPanels) {
  auto fits = [](QLabel* label, const QString& text) {
    EXPECT_LE(QFontMetrics(label->font()).horizontalAdvance(text), label->contentsRect().width())
        << label->objectName().toStdString() << ": " << text.toStdString();
  };
  for (QLabel* label : window->findChildren<QLabel*>()) fits(label, label->text());
  fits(window->PRate, "182 : 1");
  fits(window->TimeLabel, "Test Start Time : 12:59:59 PM");
  fits(window->GetLabel, "Refresh Data Time : 12:59:59 PM");
}

INSTANTIATE_TEST_SUITE_P(Screens, RecorderLayoutTest,
                         ::testing::Values(LayoutCase{{800, 600}, 0}, LayoutCase{{1024, 768}, 0},
                                           LayoutCase{{1280, 1024}, 0},
                                           LayoutCase{{1366, 768}, 171},
                                           LayoutCase{{1920, 1080}, 240}),
                         [](const auto& info) {
                           return std::to_string(info.param.screen.width()) + "x" +
                                  std::to_string(info.param.screen.height());
                         });

}  // namespace
}  // namespace vidava::testing
