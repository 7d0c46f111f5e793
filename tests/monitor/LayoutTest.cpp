// The window at the screen widths it is used on: digits and messages that fit their boxes, controls
// that stay on a 16:9 screen, the Tab order.
#include <QFontMetrics>

#include "ui/Screen.h"
#include "monitor/ResultText.h"
#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

class LayoutTest : public ::testing::TestWithParam<int> {
 protected:
  LayoutTest() : saved_(ScreenWidth) { ScreenWidth = GetParam(); }
  ~LayoutTest() override { ScreenWidth = saved_; }

  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  TVQR2 window{settings, std::make_unique<ScriptedLink>()};

 private:
  int saved_;
};

TEST_P(LayoutTest, WidestValuesFitTheirDigitBoxes) {
  for (int slot = 1; slot <= SlotCount; ++slot) {
    for (QLineEdit* box : {window.EditP[slot], window.EditS[slot]}) {
      const QFontMetrics metrics(box->font());
      for (const char* text : {"2345.6", "-999.9", " - 99.9"})
        EXPECT_LT(metrics.horizontalAdvance(text), box->width()) << text;
    }
  }
}

TEST_P(LayoutTest, EveryResultTextFitsTheMessageLabel) {
  const QFontMetrics metrics(window.ErrMess->font());
  for (int code : {1, 2, 3, 4, 11, 12, 13, 14, 15, 30, 31, 99})
    EXPECT_LE(metrics.horizontalAdvance(ResultText(code)), window.ErrMess->contentsRect().width())
        << code;
}

TEST_P(LayoutTest, EveryControlStaysOnA16By9Screen) {
  const int height = ScreenWidth * 9 / 16;
  // The chart takes the room the window has below the slots.
  window.setGeometry(0, 0, ScreenWidth, height);
  window.show();
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_LE(child->geometry().bottom(), height) << child->objectName().toStdString();
}

// Tab walks the slots left to right and ends on Exit, so a stray Enter at opening cannot close
// the window.
TEST(MonitorTabOrderTest, WalksTheSlotsThenExit) {
  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  TVQR2 window{settings, std::make_unique<ScriptedLink>()};
  QStringList expected;
  for (int slot = 1; slot <= SlotCount; ++slot)
    for (const char* name : {"ComAddr", "RunBt", "StopBt"})
      expected << name + QString::number(slot);
  expected << "ExitBt2";
  QStringList chain;
  for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith("qt_"))
      chain << w->objectName();
  EXPECT_EQ(chain.join(' ').toStdString(), expected.join(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(ScreenWidths, LayoutTest, ::testing::Values(800, 1024, 1280, 1920),
                         [](const auto& info) { return std::to_string(info.param); });

}  // namespace
}  // namespace vidava::testing
