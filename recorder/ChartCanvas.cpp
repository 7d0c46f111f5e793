/*
 * A widget that paints a borrowed QImage scaled to fit its size and centred, with the window
 * colour around it. SetImage only stores the pointer and asks for a repaint.
 */
#include "recorder/ChartCanvas.h"

#include <QPainter>

namespace vidava::recorder {

ChartCanvas::ChartCanvas(QWidget* parent) : QWidget(parent) {
  // paintEvent fills the whole rectangle first, so Qt need not clear it.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ChartCanvas::SetImage(const QImage* image) {
  image_ = image;
  update();
}

void ChartCanvas::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  if (!image_ || image_->isNull()) return;
  QSize fitted = image_->size().scaled(size(), Qt::KeepAspectRatio);
  const QRect target(QPoint((width() - fitted.width()) / 2, (height() - fitted.height()) / 2),
                     fitted);
  p.setRenderHint(QPainter::SmoothPixmapTransform, fitted != image_->size());
  p.drawImage(target, *image_);
}

}  // namespace vidava::recorder
