// Where the panel's controls lie: design pixels of the 353 x 230 panel, scaled like the rest
// of the main window.
#include <QAbstractItemView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tester/CommandBox.h"
#include "tester/TesterPanel.h"
#include "ui/Screen.h"

namespace vidava::tester {

namespace {

int S(int design) {
  return ScaledMain(design);
}

void Place(QWidget* widget, int x, int y, int w, int h) {
  widget->setGeometry(S(x), S(y), S(w), S(h));
}

// Fonts grow with the layout so that captions keep their room in the scaled boxes.
QFont ScaledFont(const QFont& base, double points, bool bold) {
  QFont font = base;
  font.setPointSizeF(points * ScaleWidth() / MainDesignWidth);
  font.setBold(bold);
  return font;
}

void Paint(QWidget* widget, const QFont& font, const QColor& text) {
  widget->setFont(font);
  QPalette palette = widget->palette();
  palette.setColor(QPalette::WindowText, text);
  widget->setPalette(palette);
}

}  // namespace

void TesterPanel::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  Layout();
}

void TesterPanel::Layout() {
  const QFont plain = ScaledFont(font(), 8, false);
  const QFont label = ScaledFont(font(), 8, true);
  for (QWidget* field :
       std::initializer_list<QWidget*>{SCOMAddr, SCmdBox, SFunc, SDataLen, SChkSum, SendEdit,
                                       RcvEdit, SendBt, SClearBt, SExitBt})
    field->setFont(plain);
  for (QLabel* caption :
       {AddrSendLb, CmdSendLb, FuncSendLb, DataLenLb, CheckSumSendLb, SendLb, RcvLb})
    Paint(caption, label, QColor(0, 0, 255));
  Paint(SingleCmdLb, ScaledFont(font(), 10, true), QColor(0, 0, 128));
  SCmdBox->view()->setFont(plain);  // the pop-up list does not take the box's font
  SCmdBox->SetItemHeight(Scaled(15));

  Place(SingleCmdLb, 8, 8, 337, 20);
  Place(AddrSendLb, 12, 40, 82, 21);
  Place(SCOMAddr, 98, 40, 40, 21);
  Place(CmdSendLb, 170, 40, 94, 21);
  Place(SCmdBox, 268, 40, 69, 21);
  Place(FuncSendLb, 12, 68, 82, 21);
  Place(SFunc, 98, 68, 56, 21);
  Place(DataLenLb, 170, 68, 94, 21);
  Place(SDataLen, 268, 68, 56, 21);
  Place(CheckSumSendLb, 12, 96, 82, 21);
  Place(SChkSum, 98, 96, 40, 21);
  Place(SendLb, 12, 128, 82, 21);
  Place(SendEdit, 98, 128, 239, 21);
  Place(RcvLb, 12, 156, 82, 21);
  Place(RcvEdit, 98, 156, 239, 21);
  Place(SendBt, 40, 192, 80, 25);
  Place(SClearBt, 136, 192, 80, 25);
  Place(SExitBt, 232, 192, 80, 25);
}

}  // namespace vidava::tester
