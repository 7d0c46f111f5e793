#pragma once

class QProgressBar;
class QWidget;

namespace vidava::monitor {

// A navy bar on white without a percentage: the slots' output level and the transfer progress.
QProgressBar* Gauge(QWidget* parent);

}  // namespace vidava::monitor
