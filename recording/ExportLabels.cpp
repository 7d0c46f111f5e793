#include "recording/ExportLabels.h"

#include <QPainter>
#include <algorithm>
#include <vector>

#include "recording/LabelPlacement.h"
#include "recording/RecordFormat.h"
#include "recording/TimeOfDay.h"

namespace vidava::recorder {
namespace {

// Design units: the time label rows under the bottom edge (the window's), the room kept
// between two labels of a row and between a value label and its grid line.
constexpr int UpperRow = 15, LowerRow = 35, TimeGap = 4, ValueIndent = 4;

void ValueColumn(QPainter& p, const TrendChart& chart, const TraceSeries& series, int index,
                 int x) {
  const QFontMetrics metrics = p.fontMetrics();
  std::vector<int> traces, wished;
  for (int n = 1; n <= 8; ++n) {
    if (!series.values[n] || series.values[n][index] == NoData) continue;
    traces.push_back(n);
    wished.push_back(chart.PixelY(series.values[n][index]));
  }
  // Printed from the trace's row down, and above the x axis (3 pixels wide).
  const int lowest = chart.BottomEdge() - 2 - metrics.height();
  const std::vector<std::optional<int>> tops =
      SpreadLabels(wished, metrics.height(), 0, lowest, metrics.height());
  for (size_t k = 0; k < traces.size(); ++k) {
    if (!tops[k]) continue;
    const QString text = QString::fromStdString(ValueText(series.values[traces[k]][index]));
    const int left = std::min(x + std::max(3, chart.Px(ValueIndent)),
                              chart.Image().width() - 1 - metrics.horizontalAdvance(text));
    p.setPen(TraceColor(traces[k]));
    p.drawText(left, *tops[k] + metrics.ascent(), text);
  }
}

void TimeLabels(QPainter& p, const TrendChart& chart, const std::vector<int>& points,
                const TimeAxis& axis) {
  const QFontMetrics metrics = p.fontMetrics();
  std::vector<TimeLabelSpan> spans;
  std::vector<QString> texts;
  for (int i : points) {
    const size_t at = static_cast<size_t>(i);
    const std::optional<int> stamp = at < axis.stamps.size() ? axis.stamps[at] : std::nullopt;
    texts.push_back(stamp ? TimeOfDayText(QTime::fromMSecsSinceStartOfDay(*stamp * 1000))
                          : QString());
    spans.push_back({chart.PointX(i), stamp ? metrics.horizontalAdvance(texts.back()) : 0});
  }
  // Right of the y axis, whose foot reaches into the upper row, and inside the image.
  const std::vector<std::optional<int>> lefts =
      TimeLabelLefts(spans, chart.LeftEdge() + std::max(3, chart.Px(3)), chart.Image().width() - 1,
                     chart.Px(TimeGap));
  p.setPen(Qt::black);
  for (size_t k = 0; k < lefts.size(); ++k) {
    if (!lefts[k]) continue;
    const int top = chart.BottomEdge() + chart.Px(k % 2 == 0 ? UpperRow : LowerRow);
    p.drawText(*lefts[k], top + metrics.ascent(), texts[k]);
  }
}

}  // namespace

void DrawExportLabels(QPainter& p, const TrendChart& chart, const TraceSeries& series,
                      int pointCount, const TimeAxis& axis) {
  QFont font = p.font();
  font.setPixelSize(std::max(1, chart.Px(LabelHeight)));
  p.setFont(font);
  if (pointCount > 0) ValueColumn(p, chart, series, 0, chart.LeftEdge());
  const std::vector<int> points = chart.LabelledPoints(pointCount);
  for (int i : points) ValueColumn(p, chart, series, i, chart.PointX(i));
  TimeLabels(p, chart, points, axis);
}

}  // namespace vidava::recorder
