#include "recording/TrendChart.h"

#include <QPainter>
#include <algorithm>

#include "recording/RecordFormat.h"
#include "recording/TimeOfDay.h"

namespace vidava::recorder {
namespace {

constexpr int CanvasWidth = 650;
constexpr int CanvasHeight = 450;
// Design pixel heights of the label fonts (8 and 12 point on the 800-pixel design screen).
constexpr int SmallFont = LabelHeight;
constexpr int LargeFont = 16;
constexpr int LabelEvery = 50;
const QColor GridGrey(0x80, 0x80, 0x80);

}  // namespace

QColor TraceColor(int slot) {
  static const QColor colors[] = {{0x80, 0x80, 0x00}, {0x00, 0x00, 0x80}, {0x80, 0x00, 0x80},
                                  {0x00, 0x80, 0x80}, {0x80, 0x80, 0x80}, {0x00, 0x00, 0xFF},
                                  {0x80, 0x00, 0x00}, {0x00, 0x80, 0x00}};
  return colors[std::clamp(slot, 1, 8) - 1];
}

TrendChart::TrendChart(int screenWidth) {
  SetScreenWidth(screenWidth);
}

void TrendChart::SetScreenWidth(int screenWidth) {
  screenWidth_ = std::max(1, screenWidth);
  image_ =
      QImage(std::max(1, Px(CanvasWidth)), std::max(1, Px(CanvasHeight)), QImage::Format_RGB32);
  image_.fill(Qt::white);
  lastX_ = LeftEdge();
}

void TrendChart::ClearChart() {
  QPainter p(&image_);
  Clear(p);
}

void TrendChart::DrawAxes() {
  QPainter p(&image_);
  Axes(p);
}

void TrendChart::ComputeScale(const TraceSeries& series, int s) {
  QPainter p(&image_);
  Grid(p, series, s, 1);
}

void TrendChart::FitRange(int min, int max) {
  rangeMin_ = min;
  rangeMax_ = max;
}

void TrendChart::StartPage(const TraceSeries& series) {
  std::optional<int> min, max;
  for (int n = 1; n <= 8; ++n) {
    if (!series.values[n]) continue;
    const int v = series.values[n][0];
    min = std::min(min.value_or(v), v);
    max = std::max(max.value_or(v), v);
  }
  FitRange(min.value_or(0), max.value_or(0));
  ComputeScale(series, 0);
}

void TrendChart::RedrawChart(const TraceSeries& series, int s, int pointCount,
                             const TimeAxis* axis) {
  QPainter p(&image_);
  Redraw(p, series, s, pointCount, axis);
}

void TrendChart::Clear(QPainter& p) {
  // A full redraw keeps the time labels under the plot, but not the value labels' column
  // left of them, which holds only what this redraw draws again.
  const int bottom = fullRedraw_ ? BottomEdge() : Px(CanvasHeight);
  p.fillRect(QRect(QPoint(0, 0), QPoint(RightEdge(), bottom)), Qt::white);
  p.fillRect(QRect(QPoint(0, 0), QPoint(LabelColumnEnd(), Px(CanvasHeight))), Qt::white);
  Axes(p);
}

void TrendChart::Axes(QPainter& p) {
  p.setPen(QPen(Qt::black, 3));
  const int w = screenWidth_;
  p.drawLine(LeftEdge() - w / 20, BottomEdge(), RightEdge(), BottomEdge());
  p.drawLine(LeftEdge(), 0, LeftEdge(), BottomEdge() + w / 33);
  SetFont(p, LargeFont);
  Text(p, LeftEdge() - w / 20, BottomEdge() + w / 100, "Time");
}

void TrendChart::Grid(QPainter& p, const TraceSeries& series, int s, int pointCount) {
  if (!fullRedraw_) upperTimeRow_ = false;
  scale_ = FitScale(rangeMin_, rangeMax_);
  SetFont(p, SmallFont);
  p.setPen(QPen(GridGrey, 1, Qt::DotLine));
  lastX_ = LeftEdge();
  // Without a point the range is made up: its grid values would read as data.
  if (!HasPoints(series, s, pointCount)) return;
  for (int u : GridLines(scale_, screenWidth_)) {
    const int y = PixelY(u);
    p.drawLine(LeftEdge(), y, RightEdge(), y);
    Text(p, 15, AboveAxis(p, y - 4), QString::fromStdString(ValueText(u)));
  }
  for (int n = 1; n <= 8; ++n) {
    if (!series.values[n] || series.values[n][s] == NoData) continue;
    lastY_[n] = PixelY(series.values[n][s]);
    if (!pointLabels_) continue;
    p.setPen(QPen(TraceColor(n), 1));
    Text(p, LeftEdge() + 3, AboveAxis(p, lastY_[n]),
         QString::fromStdString(ValueText(series.values[n][s])));
  }
}

void TrendChart::PlotNewest(const TraceSeries& series, int pointCount, const QString& timeText) {
  QPainter p(&image_);
  const int x = PointX(pointCount);
  const int i = pointCount - 1;
  for (int n = 1; n <= 8; ++n) {
    if (!series.values[n]) continue;
    const int v = series.values[n][i];
    rangeMax_ = std::max(rangeMax_, v);
    rangeMin_ = std::min(rangeMin_, v);
    const int row = DesignRow(scale_, v);
    if (!InBand(row)) {
      // The widened range gets a new scale; the redraw draws this point as well.
      Redraw(p, series, 0, pointCount, nullptr);
      continue;
    }
    const int y = Px(row);
    p.setPen(QPen(TraceColor(n), 1));
    p.drawLine(lastX_, lastY_[n], x, y);
    lastY_[n] = y;
  }
  lastX_ = x;
  if (pointCount % LabelEvery != 0) return;
  TimeMark(p, x);
  TimeLabel(p, x, timeText);
  ValueLabels(p, series, i, x);
}

bool TrendChart::HasPoints(const TraceSeries& series, int s, int pointCount) {
  for (int n = 1; n <= 8; ++n) {
    if (!series.values[n]) continue;
    for (int i = s; i < s + pointCount; ++i) {
      if (series.values[n][i] != NoData) return true;
    }
  }
  return false;
}

void TrendChart::Redraw(QPainter& p, const TraceSeries& series, int s, int pointCount,
                        const TimeAxis* axis) {
  fullRedraw_ = true;
  Clear(p);
  Grid(p, series, s, pointCount);
  fullRedraw_ = false;
  // The viewer's labels belong to the view drawn: the previous view's may stand where this
  // one has no point.
  if (axis)
    p.fillRect(
        QRect(QPoint(LeftEdge() + 20, BottomEdge() + 2), QPoint(RightEdge(), Px(CanvasHeight))),
        Qt::white);
  // One polyline per trace: a page is 600 segments of each. A controller dropped during a
  // recording left gaps (NoData) in its trace of the record file; the line breaks there.
  for (int n = 1; n <= 8; ++n) {
    if (!series.values[n]) continue;
    p.setPen(QPen(TraceColor(n), 1));
    QPolygon line;
    line.reserve(std::max(1, pointCount));
    if (series.values[n][s] != NoData) line << QPoint(lastX_, lastY_[n]);
    for (int i = 1; i < pointCount; ++i) {
      const int v = series.values[n][s + i];
      if (v != NoData) {
        line << QPoint(PointX(i), PixelY(v));
        continue;
      }
      if (line.size() > 1) p.drawPolyline(line);
      line.clear();
    }
    if (!line.isEmpty()) lastY_[n] = line.back().y();
    if (line.size() > 1) p.drawPolyline(line);
  }
  if (pointCount > 1) lastX_ = PointX(pointCount - 1);
  const std::vector<int> labelled = LabelledPoints(pointCount);
  for (int i : labelled) {
    const int x = PointX(i);
    TimeMark(p, x);
    if (!pointLabels_) continue;
    ValueLabels(p, series, s + i, x);
    if (!axis) continue;
    if (i == labelled.front()) upperTimeRow_ = true;
    const size_t at = static_cast<size_t>(s + i);
    const std::optional<int> stamp = at < axis->stamps.size() ? axis->stamps[at] : std::nullopt;
    if (stamp) {
      TimeLabel(p, x, TimeOfDayText(QTime::fromMSecsSinceStartOfDay(*stamp * 1000)));
    } else {
      upperTimeRow_ = !upperTimeRow_;  // the next label keeps its row
    }
  }
}

std::vector<int> TrendChart::LabelledPoints(int pointCount) const {
  const int every = LabelStep();
  // Spread over the width, the last point lies on the right edge, where its label would be cut.
  const int lastLabelX = fitPoints_ > 1 ? RightEdge() - Px(30) : RightEdge();
  std::vector<int> points;
  for (int i = every; i < pointCount && PointX(i) <= lastLabelX; i += every) points.push_back(i);
  return points;
}

// Labelled points lie 50 design units apart, so neighbouring labels on alternating rows stay
// clear of each other.
int TrendChart::LabelStep() const {
  if (fitPoints_ <= 1) return LabelEvery;
  return std::max(1, (LabelEvery * (fitPoints_ - 1) + PlotWidth - 1) / PlotWidth);
}

// A dotted grey line through every trace at a labelled point.
void TrendChart::TimeMark(QPainter& p, int x) {
  p.setPen(QPen(GridGrey, 1, Qt::DotLine));
  p.drawLine(x, 0, x, BottomEdge());
}

void TrendChart::ValueLabels(QPainter& p, const TraceSeries& series, int index, int x) {
  SetFont(p, SmallFont);
  for (int n = 1; n <= 8; ++n) {
    if (!series.values[n] || series.values[n][index] == NoData) continue;
    // Printed from the point's row down, beside the trace.
    const int v = series.values[n][index];
    p.setPen(QPen(TraceColor(n), 1));
    Text(p, x, AboveAxis(p, PixelY(v)), QString::fromStdString(ValueText(v)));
  }
}

// Neighbouring time labels alternate between two rows so that they do not overlap.
void TrendChart::TimeLabel(QPainter& p, int x, const QString& text) {
  SetFont(p, SmallFont);
  p.setPen(QPen(Qt::black, 1));
  Text(p, x - 20, BottomEdge() + Px(upperTimeRow_ ? 15 : 35), text);
  upperTimeRow_ = !upperTimeRow_;
}

// The top of a label at row y, raised where it would reach the x axis: the rows under the axis
// belong to the time labels.
int TrendChart::AboveAxis(const QPainter& p, int y) const {
  const int axisTop = BottomEdge() - 2;  // the axis is 3 pixels wide
  return std::min(y, axisTop - p.fontMetrics().height());
}

// Text anchored at its top-left corner.
void TrendChart::Text(QPainter& p, int x, int y, const QString& text) {
  p.drawText(x, y + p.fontMetrics().ascent(), text);
}

void TrendChart::SetFont(QPainter& p, int designPixels) {
  QFont font = p.font();
  font.setPixelSize(std::max(1, Px(designPixels)));
  p.setFont(font);
}

}  // namespace vidava::recorder
