// The window at the screen sizes it is used on: digits, messages and captions that fit their boxes,
// controls that stay on the screen, the Tab order.
#include <QFontMetrics>
#include <QGroupBox>
#include <QPushButton>

#include "monitor/ChartView.h"
#include "monitor/ClickPanel.h"
#include "monitor/ResultText.h"
#include "tests/monitor/MonitorFixture.h"
#include "ui/Screen.h"

namespace vidava::testing {
namespace {

// The screen the window is created for, set before the window exists and restored after.
class ScreenSize {
 public:
  explicit ScreenSize(const QSize& size) : saved_(ScreenWidth, ScreenHeight) {
    ScreenWidth = size.width();
    ScreenHeight = size.height();
  }
  ~ScreenSize() {
    ScreenWidth = saved_.width();
    ScreenHeight = saved_.height();
  }

 private:
  QSize saved_;
};

// A screen and the margin left and right of the scaled content on it: 0 where the layout fills
// the width (4:3 and narrower), half the rest where the height limits the scale.
struct LayoutCase {
  QSize screen;
  int margin;
};

class LayoutTest : public ::testing::TestWithParam<LayoutCase> {
 protected:
  ScreenSize screen{GetParam().screen};
  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  TVQR2 window{settings, std::make_unique<ScriptedLink>()};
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

// On a screen wider than 4:3 the height limits the scale, so the editor below the slots stays
// on the screen.
TEST_P(LayoutTest, EveryControlStaysOnTheScreen) {
  const QRect screen(QPoint(0, 0), GetParam().screen);
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    EXPECT_TRUE(screen.contains(child->geometry())) << child->objectName().toStdString();
  for (QWidget* box : window.findChildren<QGroupBox*>())
    for (QWidget* child : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      EXPECT_TRUE(box->rect().contains(child->geometry())) << child->objectName().toStdString();
}

// The slots' rings on the left and the counters' strip and the editor on the right reach the
// edges of the design: the content lies in the middle, and at 4:3 where it always lay.
TEST_P(LayoutTest, ContentLiesInTheMiddleOfTheScreen) {
  QRect content;
  for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    content |= child->geometry();
  const int right = GetParam().screen.width() - 1 - content.right();
  EXPECT_NEAR(content.left(), GetParam().margin, 2);
  EXPECT_NEAR(right, GetParam().margin, 2);
  EXPECT_EQ(window.DrawIme->x(), window.Editor().CtrlBox->x());
}

TEST_P(LayoutTest, EditorCaptionsFitTheirControls) {
  for (auto* label : window.findChildren<QLabel*>()) {
    if (!label->parentWidget()->inherits("QGroupBox") && label != window.Editor().FWVersion)
      continue;
    EXPECT_LE(label->fontMetrics().horizontalAdvance(label->text()), label->contentsRect().width())
        << label->objectName().toStdString();
  }
  window.Editor().FWVersion->setText(window.Editor().FWCaption + " 1.20");
  EXPECT_LE(
      window.Editor().FWVersion->fontMetrics().horizontalAdvance(window.Editor().FWVersion->text()),
      window.Editor().FWVersion->contentsRect().width());
  for (auto* button : window.findChildren<QPushButton*>())
    EXPECT_LT(button->fontMetrics().horizontalAdvance(button->text()), button->width())
        << button->objectName().toStdString();
}

// Tab walks the slots left to right, then the editor's groups, and ends on Exit, so a stray
// Enter at opening cannot close the window.
TEST(MonitorTabOrderTest, WalksTheSlotsThenExit) {
  ScriptedDialogs dialogs;
  FixedLineSettings settings;
  TVQR2 window{settings, std::make_unique<ScriptedLink>()};
  QStringList expected;
  for (int slot = 1; slot <= SlotCount; ++slot)
    for (const char* name : {"ComAddr", "RunBt", "StopBt"})
      expected << name + QString::number(slot);
  expected << QString(
                  "CtrlSet RunStop HeatCool ComWrite AT OutputType InputType DegUnit SetV "
                  "UpLimit DnLimit KP KI KD HCPeriodPID PDOffs SumOffs Hyst OUTQ HCPeriod "
                  "CurrHi CurrLo ALM1Mode UpLimit1 DnLimit1 ALM2Mode UpLimit2 DnLimit2 TPOffs "
                  "RTDGain RTDOfs ColdOfs TCOfs TCGain ClearBt1 ClearBt2 PassEdit LoadBt "
                  "OpenBt SaveBt WriteBt WrAllBt DrawBt ExitBt2")
                  .split(' ');
  QStringList chain;
  for (QWidget* w = window.nextInFocusChain(); w != &window; w = w->nextInFocusChain())
    if ((w->focusPolicy() & Qt::TabFocus) && !w->objectName().startsWith("qt_"))
      chain << w->objectName();
  EXPECT_EQ(chain.join(' ').toStdString(), expected.join(' ').toStdString());
}

INSTANTIATE_TEST_SUITE_P(Screens, LayoutTest,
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
