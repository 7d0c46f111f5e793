/*
 * A raised, centred label that emits clicked on a left-button release and doubleClicked on a left
 * double-click, and neither while disabled.
 */
#include "monitor/ClickPanel.h"

#include <QMouseEvent>

namespace vidava::monitor {

ClickPanel::ClickPanel(const QString& caption, QWidget* parent) : QLabel(caption, parent) {
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAlignment(Qt::AlignCenter);
}

void ClickPanel::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) emit clicked();
  // The base handler still runs afterwards, so QLabel's own handling is kept.
  QLabel::mouseReleaseEvent(event);
}

void ClickPanel::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && isEnabled()) emit doubleClicked();
  QLabel::mouseDoubleClickEvent(event);
}

}  // namespace vidava::monitor
