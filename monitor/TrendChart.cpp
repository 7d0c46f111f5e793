// The PV trend: sampling, the full redraw and the incremental draw that scrolls once the ring
// is full.
#include "monitor/TrendChart.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

namespace vidava::monitor {
namespace {

const QColor GridColor(192, 192, 192);
constexpr int LabelPoints = 8;
constexpr int ImageDotsPerMeter = 3780;  // 96 dpi, so the labels' point size means what it says

}  // namespace

TrendChart::TrendChart() {
  SetGeometry(ChartDesignWidth);
}

void TrendChart::SetGeometry(int W) {
  geometry_ = ComputeGeometry(W);
  // The scroll reads a strip just right of the chart; keep it inside the picture at any width.
  const int width = std::max(geometry_.ChartWidth, geometry_.ChartRight + 5);
  image_ = QImage(width, std::max(geometry_.ChartHeight, geometry_.ChartBottom + 2),
                  QImage::Format_RGB32);
  image_.setDotsPerMeterX(ImageDotsPerMeter);
  image_.setDotsPerMeterY(ImageDotsPerMeter);
  image_.fill(Qt::black);
}

void TrendChart::Sample(const PerSlot<int>& pv, const PerSlot<bool>& active, int selected) {
  sel_ = selected;
  for (int slot = 1; slot <= SlotCount; ++slot) {
    if (active[slot]) Store(slot, pv[slot]);
  }
  if (ChartShown_ && (TrendIndex_[sel_] > 0 || TrendWrapped_[sel_])) {
    if (ChartSlot_ == sel_) {
      DrawIncrement();
    } else {
      FullRedraw();
    }
  }
  for (int slot = 1; slot <= SlotCount; ++slot) {
    if (active[slot]) ++TrendIndex_[slot];
  }
}

void TrendChart::ClearTrend(int slot) {
  TrendIndex_[slot] = 0;
  TrendWrapped_[slot] = false;
  if (slot == sel_) ChartSlot_ = 0;
}

void TrendChart::Store(int slot, int pv) {
  const int index = std::clamp(TrendIndex_[slot], 0, RingLength);
  TrendIndex_[slot] = index;
  Trend[slot][index] = pv;
  if (index > 1 || TrendWrapped_[slot]) {
    max_[slot] = std::max(max_[slot], pv);
    min_[slot] = std::min(min_[slot], pv);
  } else {
    max_[slot] = min_[slot] = pv;
  }
  if (index >= RingLength) Fold(slot);
}

void TrendChart::Fold(int slot) {
  auto& ring = Trend[slot];
  TrendIndex_[slot] = 0;
  ring[0] = ring[RingLength];
  TrendWrapped_[slot] = true;
  if (slot != sel_) return;
  const auto [low, high] = std::minmax_element(ring.begin(), ring.begin() + RingLength);
  // A span that has shrunk well below the level drawn deserves a finer scale.
  if (10 * (*high - *low) < scale_.ChartCenter) {
    ChartSlot_ = 0;
    max_[slot] = *high;
    min_[slot] = *low;
  }
}

void TrendChart::FullRedraw() {
  const int sel = sel_;
  ChartSlot_ = sel;
  const auto& ring = Trend[sel];
  const bool wrapped = TrendWrapped_[sel];
  const int index = TrendIndex_[sel];
  const ChartGeometry& g = geometry_;

  QPainter painter(&image_);
  Prepare(painter);
  painter.fillRect(0, 0, g.ChartWidth, g.ChartHeight, Qt::black);
  DrawAxes(painter);
  // The oldest sample when the ring is full; position 0 holds nothing of its own before.
  start_ = wrapped ? (index + 1) % RingLength : 1;
  scale_ = ComputeScale(max_[sel], min_[sel]);
  DrawGrid(painter);
  LastX = g.ChartLeft + 1;
  LastY = SampleY(ring[start_]);
  Label(painter, g.ChartLeft + 2, LastY + 3, ValueLabel(ring[start_]));

  const int count = wrapped ? RingLength : index;
  int p = start_;
  for (int c = 1; c <= count; ++c) {
    const int x = g.X(c), y = SampleY(ring[p]);
    painter.drawLine(LastX, LastY, x, y);
    LastX = x;
    LastY = y;
    if (p % MinuteSamples == 0) MinuteMark(painter, x, y, ring[p]);
    p = (p + 1) % RingLength;
  }
}

void TrendChart::DrawIncrement() {
  const int sel = sel_;
  const int p = TrendIndex_[sel];
  const int value = Trend[sel][p];
  if (NeedsFullRedraw(scale_.DesignY(value))) return FullRedraw();
  const ChartGeometry& g = geometry_;
  int x = g.X(p);
  if (TrendWrapped_[sel]) {
    const int d = g.X(p + 1) - g.X(p);
    Scroll(d);
    LastX = g.ChartRight - d;
    x = g.ChartRight;
  }
  const int y = SampleY(value);
  QPainter painter(&image_);
  Prepare(painter);
  painter.drawLine(LastX, LastY, x, y);
  LastX = x;
  LastY = y;
  if (p % MinuteSamples == 0) MinuteMark(painter, x, y, value);
}

// Moves the plotted area d pixels left and blanks the newest column with the empty strip
// beside the chart, so the grid lines carry on into it.
void TrendChart::Scroll(int d) {
  const ChartGeometry& g = geometry_;
  const size_t pixel = sizeof(QRgb);
  for (int y = g.ChartTop; y < g.ChartBottom; ++y) {
    auto* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
    std::memmove(row + g.ChartLeft, row + g.ChartLeft + d,
                 static_cast<size_t>(g.ChartRight - g.ChartLeft) * pixel);
    std::memcpy(row + g.ChartRight, row + g.ChartRight + 2, 2 * pixel);
  }
}

void TrendChart::Prepare(QPainter& painter) {
  painter.setPen(QPen(Qt::white, 1));
  QFont font = painter.font();
  font.setPointSize(LabelPoints);
  painter.setFont(font);
}

void TrendChart::DrawAxes(QPainter& painter) {
  const ChartGeometry& g = geometry_;
  painter.drawLine(g.ChartLeft - 1, g.ChartTop, g.ChartLeft - 1, g.ChartHeight - 10);
  painter.drawLine(g.ChartLeft - 20, g.ChartBottom + 1, g.ChartRight + 4, g.ChartBottom + 1);
}

void TrendChart::DrawGrid(QPainter& painter) {
  const ChartGeometry& g = geometry_;
  painter.setPen(QPen(GridColor, 1));
  for (int value = scale_.FirstGridLine();; value += scale_.GridStep) {
    const int designY = scale_.DesignY(value);
    if (designY <= 0) break;
    const int y = g.Y(designY);
    painter.drawLine(g.ChartLeft, y, g.ChartRight + 4, y);
    Label(painter, g.ChartLeft - 32, y - 4, GridLabel(value));
  }
  painter.setPen(QPen(Qt::white, 1));
}

void TrendChart::MinuteMark(QPainter& painter, int x, int y, int value) {
  const ChartGeometry& g = geometry_;
  painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
  painter.drawLine(x, g.ChartTop, x, g.ChartBottom);
  painter.setPen(QPen(Qt::white, 1));
  Label(painter, x - 33, y + 3, ValueLabel(value));
}

// Text placed by its top-left corner.
void TrendChart::Label(QPainter& painter, int x, int y, const std::string& text) {
  const QPen pen = painter.pen();
  painter.setPen(Qt::white);
  painter.drawText(QPoint(x, y + painter.fontMetrics().ascent()), QString::fromStdString(text));
  painter.setPen(pen);
}

}  // namespace vidava::monitor
