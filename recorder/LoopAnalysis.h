#pragma once

#include <QObject>
#include <QRect>
#include <string>
#include <vector>

#include "tuning/StepAnalysis.h"

class QAction;
class QTableWidget;
class QToolButton;
class QWidget;

namespace vidava::recorder {

class TVQR3;

// The Viewer's loop analysis: a tool button (shown in Viewer mode only) that lists the set-value
// steps of the traces shown with their rise, overshoot, settling and IAE in a table below the
// chart, as vidava-tune analyse measures them, and marks where each step starts on the chart.
class LoopAnalysis : public QObject {
 public:
  struct Step {
    int station = 0;
    std::string time;  // of the line where the new set value first shows
    tuning::StepMetrics metrics;
  };

  explicit LoopAnalysis(TVQR3& window);

  QToolButton* Button() const { return button_; }
  QTableWidget* Table() const { return table_; }
  const std::vector<Step>& Steps() const { return steps_; }
  // Below the chart's labels, in the height left; the marks cover the chart.
  void Place(const QRect& chart, int labelBottom);

 private:
  void Toggle(bool on);
  void Analyse();
  void Fill();
  void Hide();

  TVQR3& window_;
  QToolButton* button_;
  QAction* action_;
  QTableWidget* table_;
  QWidget* marks_;
  std::vector<Step> steps_;
};

}  // namespace vidava::recorder
