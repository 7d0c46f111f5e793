/*
 * Paints one antialiased shape on a translucent background: a circle, rounded square or ellipse,
 * fixed by the kind given at construction. Each setter stores its value and schedules a repaint,
 * and the colour setters skip the repaint when the colour is unchanged. A press on the widget is
 * passed on as the mouseDown signal, except while the shape is hollow, since mouse events then go
 * through to what lies beneath.
 */
#include "monitor/Shape.h"

#include <QPainter>

namespace vidava::monitor {

TShape::TShape(Kind kind, QWidget* parent) : QWidget(parent), kind_(kind) {
  setAttribute(Qt::WA_TranslucentBackground);
}

void TShape::SetBrushColor(const QColor& color) {
  if (color == brush_) return;
  brush_ = color;
  update();
}

void TShape::SetPenColor(const QColor& color) {
  if (color == pen_) return;
  pen_ = color;
  update();
}

void TShape::SetPenWidth(int width) {
  penWidth_ = width;
  update();
}

void TShape::SetHollow(bool hollow) {
  hollow_ = hollow;
  // A hollow ring lies over the picture it surrounds; clicks must reach the picture.
  setAttribute(Qt::WA_TransparentForMouseEvents, hollow);
  update();
}

void TShape::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(pen_, penWidth_));
  painter.setBrush(hollow_ ? QBrush(Qt::NoBrush) : QBrush(brush_));
  // Keep the whole pen inside the widget.
  const qreal inset = penWidth_ / 2.0;
  const QRectF area = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  switch (kind_) {
    case Kind::RoundSquare: {
      // A quarter of the shorter side: an area 20 by 12 gets corners of radius 3.
      const qreal radius = std::min(area.width(), area.height()) / 4;
      painter.drawRoundedRect(area, radius, radius);
      break;
    }
    case Kind::Circle: {
      const qreal side = std::min(area.width(), area.height());
      painter.drawEllipse(QRectF(area.center() - QPointF(side / 2, side / 2), QSizeF(side, side)));
      break;
    }
    case Kind::Ellipse:
      painter.drawEllipse(area);
      break;
  }
}

void TShape::mousePressEvent(QMouseEvent*) {
  emit mouseDown();
}

}  // namespace vidava::monitor
