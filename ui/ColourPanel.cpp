/*
 * A widget that paints its whole rectangle in one stored colour and repaints only when SetColour
 * gets a different colour.
 */
#include "ui/ColourPanel.h"

#include <QPainter>

namespace vidava {

ColourPanel::ColourPanel(const QColor& colour, QWidget* parent) : QWidget(parent), colour_(colour) {
  // paintEvent covers every pixel, so Qt may skip clearing the background.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

void ColourPanel::SetColour(const QColor& colour) {
  if (colour == colour_) return;
  colour_ = colour;
  update();
}

void ColourPanel::paintEvent(QPaintEvent*) {
  QPainter(this).fillRect(rect(), colour_);
}

}  // namespace vidava
