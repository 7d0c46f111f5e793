// The panel's layout at the screen widths plant PCs have: nothing outside the panel, nothing
// on top of anything else, every caption readable in its box.
#include <QAbstractItemView>
#include <QLabel>
#include <QPushButton>

#include "tests/tester/TesterFixture.h"
#include "ui/Screen.h"

namespace vidava::testing {
namespace {

// The parameter is the screen width, and the height is set to three quarters of it, e.g. 1024
// gives 768.
class TesterLayoutTest : public TesterFixture, public ::testing::WithParamInterface<int> {
 protected:
  // The screen globals are saved here and restored in TearDown so other tests keep the size they
  // had. The panel is given its geometry only after they change.
  void SetUp() override {
    savedWidth_ = ScreenWidth;
    savedHeight_ = ScreenHeight;
    ScreenWidth = GetParam();
    ScreenHeight = GetParam() * 3 / 4;
    panel.setGeometry(0, 0, Scaled(353, 780), Scaled(230, 780));
    panel.show();
  }
  void TearDown() override {
    ScreenWidth = savedWidth_;
    ScreenHeight = savedHeight_;
  }

  // Only direct children are taken, so widgets nested inside a control, such as the command list's
  // view, are not counted.
  QList<QWidget*> Controls() { return panel.findChildren<QWidget*>(Qt::FindDirectChildrenOnly); }

 private:
  int savedWidth_ = 0;
  int savedHeight_ = 0;
};

TEST_P(TesterLayoutTest, ControlsFitWithoutOverlap) {
  const auto controls = Controls();
  // Each of the 18 controls must lie inside the contents rectangle, and each pair is checked once
  // for overlap.
  ASSERT_EQ(controls.size(), 18);
  for (qsizetype i = 0; i < controls.size(); ++i) {
    const QString name = controls[i]->objectName();
    EXPECT_TRUE(panel.contentsRect().contains(controls[i]->geometry())) << name.toStdString();
    for (qsizetype j = i + 1; j < controls.size(); ++j)
      EXPECT_FALSE(controls[i]->geometry().intersects(controls[j]->geometry()))
          << name.toStdString() << " and " << controls[j]->objectName().toStdString();
  }
}

// Labels may be exactly as wide as their text, but buttons must be strictly wider.
TEST_P(TesterLayoutTest, CaptionsFitTheirBoxes) {
  panel.SCmdBox->setCurrentIndex(0);  // the longer label text, "READ WORDS"
  for (auto* label : panel.findChildren<QLabel*>())
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->width())
        << label->objectName().toStdString();
  for (auto* button : panel.findChildren<QPushButton*>())
    EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width())
        << button->objectName().toStdString();
  panel.SendEdit->setText(":010347000002B3");
  EXPECT_LT(panel.SendEdit->fontMetrics().horizontalAdvance(panel.SendEdit->text()),
            panel.SendEdit->width());
}

TEST_P(TesterLayoutTest, CommandItemsFollowTheScreenWidth) {
  // The row height is 15 pixels at width 800 and scales with integer division: 1024 gives 19, 1280
  // gives 24 and 1920 gives 36.
  EXPECT_EQ(panel.SCmdBox->view()->sizeHintForRow(0), GetParam() * 15 / 800);
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, TesterLayoutTest, ::testing::Values(800, 1024, 1280, 1920),
                         [](const auto& info) { return "Width" + std::to_string(info.param); });

}  // namespace
}  // namespace vidava::testing
