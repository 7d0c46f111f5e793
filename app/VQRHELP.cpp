/*
 * Builds the About dialog from fixed design positions, then widens it so the labels fit in
 * whatever fonts the system has. OK only hides the dialog, so the main window can show the same
 * instance again.
 */
#include "app/VQRHELP.h"

#include <QFrame>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <algorithm>

#include "ui/Naming.h"

namespace vidava {

namespace {

// Moving first and then calling adjustSize gives each label the size of its text; callers that
// want a set size resize afterwards.
template <typename W>
W* Placed(W* widget, const QString& name, int x, int y) {
  Named(widget, name)->move(x, y);
  widget->adjustSize();
  return widget;
}

}  // namespace

TVQR4::TVQR4(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  Named(this, "TVQR4");
  setWindowTitle("ABOUT");
  AboutPl = Placed(new QFrame(this), "AboutPl", 0, 0);
  AboutPl->resize(285, 150);
  AboutPl->setFrameStyle(QFrame::StyledPanel | QFrame::Raised);
  Image2 = Placed(new QLabel(AboutPl), "Image2", 20, 20);
  Image2->setPixmap(QPixmap(":/pictures/logo.png"));
  Image2->resize(90, 43);
  Image2->setAccessibleName("VQR logo");
  Label1 = Placed(new QLabel("VQR Temperature Controller", AboutPl), "Label1", 120, 20);
  Label2 = Placed(new QLabel("Communication Program", AboutPl), "Label2", 120, 40);
  Label3 = Placed(new QLabel("Version 1.00.01", AboutPl), "Label3", 120, 70);
  Label5 =
      Placed(new QLabel("Recommended Display Resolution 800 x 600", AboutPl), "Label5", 36, 96);
  Label4 = Placed(new QLabel("(C) VIDAVA. All rights reserved.", AboutPl), "Label4", 20, 120);
  Button1 = Placed(new QPushButton("OK", this), "Button1", 107, 155);
  Button1->resize(75, 25);
  FitToContents();
  connect(Button1, &QPushButton::clicked, this, &TVQR4::Button1Click);
}

// The labels' width depends on the font the system has; widen the window rather than clip.
void TVQR4::FitToContents() {
  // The panel reaches 21 pixels past its rightmost child and never goes below 285. If a label's
  // right edge is 299, the width is 320, OK moves right by (320-285)/2 = 17, and the height is
  // OK's bottom of 179 plus 9, which is 188.
  const int width = std::max(AboutPl->width(), AboutPl->childrenRect().right() + 21);
  AboutPl->resize(width, AboutPl->height());
  Button1->move(Button1->x() + (width - 285) / 2, Button1->y());
  setFixedSize(width, Button1->geometry().bottom() + 9);
}

void TVQR4::Button1Click() {
  hide();
}

}  // namespace vidava
