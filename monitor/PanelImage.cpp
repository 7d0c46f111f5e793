/*
 * Draws the panel picture stretched to fill the widget, or a dark fill when the picture is null,
 * and emits clicked on a left-button release.
 */
#include "monitor/PanelImage.h"

#include <QMouseEvent>
#include <QPainter>

namespace vidava::monitor {

PanelImage::PanelImage(const QImage& picture, QWidget* parent)
    : QWidget(parent), picture_(picture) {}

void PanelImage::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (picture_.isNull()) {
    painter.fillRect(rect(), QColor(40, 40, 48));
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), picture_);
}

void PanelImage::mouseReleaseEvent(QMouseEvent* event) {
  // A press released outside the widget emits nothing.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    emit clicked();
}

}  // namespace vidava::monitor
