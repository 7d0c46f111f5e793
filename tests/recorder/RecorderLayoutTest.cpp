// The window at the screen sizes it is used on: every control and the whole chart on screen,
// captions that fit their panels.
#include <QFontMetrics>

#include "recorder/ChartCanvas.h"
#include "tests/recorder/RecorderFixture.h"
#include "ui/Screen.h"

namespace vidava::testing {

using namespace vidava::recorder;
namespace {

class RecorderLayoutTest : public ::testing::TestWithParam<QSize> {
 protected:
  RecorderLayoutTest() : saved_(ScreenWidth, ScreenHeight) {
    ScreenWidth = GetParam().width();
    ScreenHeight = GetParam().height();
    window = std::make_unique<TVQR3>(settings, std::make_unique<ScriptedLink>());
    window->show();
    window->setWindowState(Qt::WindowNoState);
    window->resize(GetParam());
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
  const QRect screen(QPoint(0, 0), GetParam());
  for (QWidget* child : window->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(screen.contains(child->geometry())) << child->objectName().toStdString();
  EXPECT_GT(window->ResultT->height(), ScaleWidth() * 300 / 800);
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
                         ::testing::Values(QSize(800, 600), QSize(1024, 768), QSize(1280, 1024),
                                           QSize(1920, 1080)),
                         [](const auto& info) {
                           return std::to_string(info.param.width()) + "x" +
                                  std::to_string(info.param.height());
                         });

}  // namespace
}  // namespace vidava::testing
