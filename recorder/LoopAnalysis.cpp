// The Viewer's loop analysis: the steps of the shown traces in a table and marked on the chart.
#include "recorder/LoopAnalysis.h"

#include <algorithm>

#include <QAction>
#include <QCheckBox>
#include <QHeaderView>
#include <QPainter>
#include <QSpinBox>
#include <QStyle>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>

#include "recorder/ChartCanvas.h"
#include "recorder/VQRREC.h"
#include "tuning/RecordTrace.h"
#include "ui/DialogService.h"
#include "ui/Naming.h"

namespace vidava::recorder {

namespace {

// Rounded to whole seconds; a missing value shows as a dash.
QString Seconds(const std::optional<double>& s) {
  return s ? QString::number(*s, 'f', 0) + " s" : QString("–");
}

// A transparent layer over the chart with a dashed line where each listed step starts, for the
// points of the window the chart shows.
class StepMarks : public QWidget {
 public:
  StepMarks(const TVQR3& window, const LoopAnalysis& analysis, QWidget* parent)
      : QWidget(parent), window_(window), analysis_(analysis) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    const QImage& image = window_.Chart().Image();
    const RecordViewer& viewer = window_.Viewer();
    const int fileStep = std::max(1, viewer.Header().FileSampleTime);
    // k is how many file points one chart point covers: a chart step of 10 s over a 2 s file step
    // gives k = 5. Both are clamped to at least 1.
    const int k = std::max(1, window_.SampleTime->value() / fileStep);
    if (image.isNull() || window_.Mode() != RecorderMode::Viewing) return;
    // Where the canvas draws the image: fitted into it, centred.
    const QSize fitted = image.size().scaled(size(), Qt::KeepAspectRatio);
    const QPointF origin((width() - fitted.width()) / 2.0, (height() - fitted.height()) / 2.0);
    // One ratio serves both axes, since the fit keeps the image's shape.
    const double scale = double(fitted.width()) / image.width();
    QPainter p(this);
    p.setPen(QPen(QColor(0x80, 0x00, 0x80), 1, Qt::DashLine));
    const double bottom = origin.y() + window_.Chart().BottomEdge() * scale;
    for (size_t n = 0; n < analysis_.Steps().size(); ++n) {
      // metrics.at is a file point index. With at 1200, view position 1000 and k 5, the mark falls
      // on chart point 40.
      const int64_t point = (analysis_.Steps()[n].metrics.at - viewer.ViewPosition()) / k;
      // Steps before the view, or past the points drawn, get no mark.
      if (point < 0 || point >= window_.PointsDrawn()) continue;
      const double x = origin.x() + window_.Chart().PointX(static_cast<int>(point)) * scale;
      p.drawLine(QPointF(x, origin.y()), QPointF(x, bottom));
      // The label n + 1 matches the table's "#" column, since both follow steps_ in the same
      // order.
      p.drawText(QPointF(x + 3, origin.y() + p.fontMetrics().ascent() + 2), QString::number(n + 1));
    }
  }

 private:
  const TVQR3& window_;
  const LoopAnalysis& analysis_;
};

}  // namespace

LoopAnalysis::LoopAnalysis(TVQR3& window) : QObject(&window), window_(window) {
  button_ = Named(new QToolButton(window.ToolBar1), "AnalyseBt", "Loop analysis");
  button_->setIcon(window.style()->standardIcon(QStyle::SP_FileDialogDetailedView));
  button_->setToolTip("Loop analysis");
  button_->setCheckable(true);
  button_->setIconSize(QSize(32, 32));
  action_ = window.ToolBar1->addWidget(button_);
  // Hidden until the Viewer is chosen through DrawBt.
  action_->setVisible(false);
  table_ = Named(new QTableWidget(0, 9, &window), "AnalyseTable", "Set-value steps");
  table_->setHorizontalHeaderLabels(
      {"#", "Station", "Time", "From", "To", "Rise", "Overshoot", "Settling", "IAE"});
  table_->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table_->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
  table_->verticalHeader()->hide();
  // Rows as tall as their text: the table gets only the height left under the chart.
  table_->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // The row height is the text's height plus a small margin.
  table_->verticalHeader()->setDefaultSectionSize(table_->fontMetrics().height() + 4);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->hide();
  // A child of ResultT; Place sizes it to the chart's rectangle at the origin.
  marks_ = new StepMarks(window, *this, window.ResultT);
  marks_->hide();
  connect(button_, &QToolButton::toggled, this, &LoopAnalysis::Toggle);
  // The button belongs to the Viewer: shown with it, gone with the Recorder mode.
  connect(window.DrawBt, &QToolButton::clicked, this, [this] { action_->setVisible(true); });
  connect(window.RecBt, &QToolButton::clicked, this, [this] {
    // Unchecking emits toggled(false), which runs Toggle and so Hide.
    button_->setChecked(false);
    action_->setVisible(false);
  });
}

void LoopAnalysis::Place(const QRect& chart, int labelBottom) {
  button_->setFixedSize(window_.DrawBt->size());
  marks_->setGeometry(0, 0, chart.width(), chart.height());
  // The height is at least 1 even when the label's bottom is at or below the window's bottom.
  table_->setGeometry(chart.left(), labelBottom, chart.width(),
                      std::max(1, window_.height() - labelBottom));
}

void LoopAnalysis::Toggle(bool on) {
  // Unchecking drops the steps as well as hiding the table and marks.
  if (!on) return Hide();
  if (window_.Mode() != RecorderMode::Viewing) {
    // Unchecked again so the button does not stay on without a table.
    button_->setChecked(false);
    return Dialogs().Message(&window_, "Open a record file in the Viewer first.", "Message");
  }
  Analyse();
  Fill();
  table_->show();
  marks_->show();
  marks_->update();
}

void LoopAnalysis::Hide() {
  steps_.clear();
  table_->hide();
  marks_->hide();
}

// Each shown trace's station, read from the file as vidava-tune analyse reads it.
void LoopAnalysis::Analyse() {
  // Cleared first so that a new analysis does not add to the last one.
  steps_.clear();
  const std::string path = window_.ViewPath().toStdString();
  for (int n = 1; n <= TraceSlots; ++n) {
    const int address = window_.DrawnStation(n);
    // Only slots with a drawn station whose AddRbt is checked are analysed.
    if (address == 0 || !window_.AddRbt[n]->isChecked()) continue;
    try {
      const tuning::StationTrace trace = tuning::ReadStationTrace(path, address);
      for (const tuning::StepMetrics& m :
           tuning::AnalyseSteps(trace.pv, trace.sv, trace.sampleSeconds))
        steps_.push_back({address, trace.times.at(static_cast<size_t>(m.at)), m});
    } catch (const std::exception& error) {
      Dialogs().Message(&window_, QString::fromStdString(error.what()), "Message");
      // The first failing trace ends the analysis: the traces after it are not read.
      return;
    }
  }
  // Stable, so steps at the same point keep their slot order.
  std::stable_sort(steps_.begin(), steps_.end(),
                   [](const Step& a, const Step& b) { return a.metrics.at < b.metrics.at; });
}

void LoopAnalysis::Fill() {
  // The row count follows steps_, and setItem replaces the cell items of rows that already exist.
  table_->setRowCount(static_cast<int>(steps_.size()));
  for (size_t row = 0; row < steps_.size(); ++row) {
    const tuning::StepMetrics& m = steps_[row].metrics;
    const QStringList cells = {QString::number(row + 1),
                               QString::number(steps_[row].station),
                               QString::fromStdString(steps_[row].time),
                               QString::number(m.from, 'f', 1),
                               QString::number(m.to, 'f', 1),
                               Seconds(m.rise),
                               QString::number(m.overshootPct, 'f', 1) + " %",
                               Seconds(m.settling),
                               QString::number(m.iae, 'f', 0) + " °s"};
    for (int column = 0; column < cells.size(); ++column)
      table_->setItem(static_cast<int>(row), column, new QTableWidgetItem(cells[column]));
  }
}

}  // namespace vidava::recorder
