// The Monitor's progress bars.
#include "monitor/Gauge.h"

#include <QProgressBar>

#include "monitor/SlotFormat.h"

namespace vidava::monitor {

// A range of 0 to 100 means callers set percentages. The bar starts empty, shows no text, and
// takes a navy border and chunk on white.
QProgressBar* Gauge(QWidget* parent) {
  auto* bar = new QProgressBar(parent);
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  bar->setStyleSheet(QString("QProgressBar { border: 1px solid %1; background: white; }"
                             "QProgressBar::chunk { background: %1; }")
                         .arg(colors::Navy.name()));
  return bar;
}

}  // namespace vidava::monitor
