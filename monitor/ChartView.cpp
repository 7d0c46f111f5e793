/*
 * Paints the referenced image at the origin on each paint event; that image must outlive the view.
 */
#include "monitor/ChartView.h"

#include <QPainter>

namespace vidava::monitor {

ChartView::ChartView(const QImage& picture, QWidget* parent) : QWidget(parent), picture_(picture) {}

void ChartView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.drawImage(0, 0, picture_);
}

}  // namespace vidava::monitor
