#include "monitor/ChartView.h"

#include <QPainter>

namespace vidava {

ChartView::ChartView(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QSize room = size();
  if (picture_.width() <= room.width() && picture_.height() <= room.height()) {
    painter.drawImage(0, 0, picture_);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(QRect(QPoint(0, 0), picture_.size().scaled(room, Qt::KeepAspectRatio)),
                    picture_);
}

}  // namespace vidava
