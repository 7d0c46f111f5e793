/*
 * Draws the tuning chart. SetTraces, SetTrace and Append only change traces_ and schedule a
 * repaint. paintEvent recomputes both axes from every point each time it runs. The left axis fits
 * the non-percent traces, widened to GridLines round steps. The right axis is fixed at 0..100 %.
 * Time runs from 0 to a round span that covers the latest point. A legend of line samples and
 * names runs along the top margin.
 */
#include "tuner/TunePlot.h"

#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

namespace vidava::tuner {

namespace {

// The number of grid intervals per axis, so each axis gets GridLines + 1 lines and labels.
constexpr int GridLines = 5;

struct Range {
  double low = 0, high = 1;
};

// The smallest of 1, 2 and 5 times a power of ten that is at least raw: grid steps that read
// as round numbers.
double RoundStep(double raw) {
  // raw must be positive. For example, raw 7.3 gives power 1; 1, 2 and 5 are all below it, so the
  // result is 10. Raw 0.34 gives power 0.1, and 0.5 is the first multiple that is large enough.
  const double power = std::pow(10.0, std::floor(std::log10(raw)));
  for (const double multiple : {1.0, 2.0, 5.0})
    if (multiple * power >= raw) return multiple * power;
  return 10 * power;
}

// low..high widened to GridLines round steps from a multiple of the step.
Range RoundRange(double low, double high) {
  // When the range from floor(low/step)*step falls short of high, the step moves to the next round
  // value and the loop tries again. The factor 1.01 pushes RoundStep past the current step. For
  // example, 18.95..21.05: raw 0.42 gives step 0.5, start 18.5 and end 21, which is short. The
  // next step is 1, giving start 18 and the range 18..23.
  for (double step = RoundStep((high - low) / GridLines);; step = RoundStep(step * 1.01)) {
    const double start = std::floor(low / step) * step;
    if (start + GridLines * step >= high) return {start, start + GridLines * step};
  }
}

// A degrees range with a little room, at least two degrees tall so noise is not magnified.
Range DegreesRange(const std::vector<TunePlot::Trace>& traces) {
  // These sentinels leave low above high when no degrees trace has a point.
  double low = 1e300, high = -1e300;
  for (const auto& trace : traces)
    if (!trace.percentAxis)
      for (const QPointF& p : trace.points)
        low = std::min(low, p.y()), high = std::max(high, p.y());
  if (low > high) return {0, 100};
  // The half-height is at least 1 degree, plus 5 %. For example, a PV flat at 20 gives half 1.05,
  // so 18.95..21.05, which RoundRange turns into 18..23.
  const double middle = (low + high) / 2, half = std::max(1.0, (high - low) / 2) * 1.05;
  return RoundRange(middle - half, middle + half);
}

// The time axis from 0 to a round end at or after the last point.
double TimeSpan(const std::vector<TunePlot::Trace>& traces) {
  // The time axis is at least 10 s long even with no points. The last point of each trace is taken
  // as its latest, so points are expected in time order.
  double last = 10;
  for (const auto& trace : traces)
    if (!trace.points.empty()) last = std::max(last, trace.points.back().x());
  // For example, a last point at 37 s gives raw step 7.4, which rounds to 10, so the axis runs
  // 0..50 s.
  return RoundRange(0, last).high;
}

}  // namespace

TunePlot::TunePlot(QWidget* parent) : QWidget(parent) {
  // The white Window colour with auto-fill gives the chart its background before paintEvent draws
  // on it.
  setAutoFillBackground(true);
  QPalette colors = palette();
  colors.setColor(QPalette::Window, Qt::white);
  setPalette(colors);
}

void TunePlot::SetTraces(std::vector<Trace> traces) {
  traces_ = std::move(traces);
  update();
}

void TunePlot::Append(size_t trace, QPointF point) {
  // at() throws std::out_of_range for an index past the traces given to SetTraces.
  traces_.at(trace).points.push_back(point);
  update();
}

void TunePlot::SetTrace(size_t trace, std::vector<QPointF> points) {
  traces_.at(trace).points = std::move(points);
  update();
}

void TunePlot::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QFontMetrics metrics(font());
  // The margin is wide enough for a label such as -0000.0 plus a gap. Both sides use it, since the
  // percent labels sit at the right.
  const int margin = metrics.horizontalAdvance("-0000.0") + 6;
  const QRect plot = rect().adjusted(margin, metrics.height() + 6, -margin, -metrics.height() - 6);
  // In a widget too small for a plot area, only the background shows.
  if (plot.width() < 10 || plot.height() < 10) return;
  const Range degrees = DegreesRange(traces_);
  const double seconds = TimeSpan(traces_);
  // Tenths only where the grid steps are finer than a degree.
  const int decimals = degrees.high - degrees.low < GridLines ? 1 : 0;
  const auto x = [&](double t) { return plot.left() + t / seconds * plot.width(); };
  const auto y = [&](double v, bool percent) {
    const Range r = percent ? Range{0, 100} : degrees;
    // Qt's y grows downward, so r.low lands on plot.bottom() and r.high on plot.top(). Percent
    // traces always use 0..100.
    return plot.bottom() - (v - r.low) / (r.high - r.low) * plot.height();
  };
  painter.setPen(QColor(220, 220, 220));
  for (int i = 0; i <= GridLines; ++i) {
    const double share = double(i) / GridLines;
    // Each grid line carries three labels: degrees at the left, percent at the right and seconds
    // below.
    const int row = plot.bottom() - int(share * plot.height());
    const int column = plot.left() + int(share * plot.width());
    // The pen is set again on each pass because the labels below switch it to black.
    painter.setPen(QColor(220, 220, 220));
    painter.drawLine(plot.left(), row, plot.right(), row);
    painter.drawLine(column, plot.top(), column, plot.bottom());
    painter.setPen(Qt::black);
    const double value = degrees.low + share * (degrees.high - degrees.low);
    painter.drawText(QRect(0, row - metrics.height() / 2, margin - 4, metrics.height()),
                     Qt::AlignRight | Qt::AlignVCenter, QString::number(value, 'f', decimals));
    painter.drawText(QRect(plot.right() + 4, row - metrics.height() / 2, margin, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, QString::number(share * 100) + " %");
    painter.drawText(QRect(column - margin, plot.bottom() + 3, 2 * margin, metrics.height()),
                     Qt::AlignCenter, QString::number(share * seconds, 'f', 0) + " s");
  }
  painter.setPen(Qt::black);
  painter.drawRect(plot);
  int legend = plot.left();
  for (const Trace& trace : traces_) {
    QPen pen(trace.color, 2, trace.dashed ? Qt::DashLine : Qt::SolidLine);
    painter.setPen(pen);
    QPainterPath path;
    for (size_t i = 0; i < trace.points.size(); ++i) {
      const QPointF p(x(trace.points[i].x()), y(trace.points[i].y(), trace.percentAxis));
      // The first point starts the path and later points are joined to it. A trace with no points
      // draws nothing but still gets a legend entry.
      i == 0 ? path.moveTo(p) : path.lineTo(p);
    }
    painter.drawPath(path);
    // The legend sample is drawn with the trace's own pen, so it shows the same colour and dash.
    painter.drawLine(legend, metrics.height() / 2 + 3, legend + 16, metrics.height() / 2 + 3);
    painter.setPen(Qt::black);
    painter.drawText(legend + 20, metrics.ascent() + 2, trace.name);
    // The next entry starts after the 16 px sample, the 4 px gap, the name, and 8 px more.
    legend += 28 + metrics.horizontalAdvance(trace.name);
  }
}

}  // namespace vidava::tuner
