#pragma once

#include <QImage>
#include <QString>
#include <QTime>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "recording/ChartScale.h"

class QPainter;

namespace vidava::recorder {

// The samples a chart draws: values[n][i] is point i of trace slot n (1..8); nullptr leaves
// the slot out (not drawn, scaled or labelled).
struct TraceSeries {
  std::array<const int32_t*, 9> values{};
};

// The time labels of a full redraw: the time stamp of each point (seconds of the day), indexed
// like the series; nothing where a line's stamp is unreadable. The lines' own stamps, since a
// recording whose cycles overran its sample time has points further apart than the header says.
struct TimeAxis {
  std::span<const std::optional<int>> stamps;
};

// The Recorder's trend chart: up to eight traces on a 650 x 450 design-unit canvas, scaled by
// the screen width, with an automatic value scale, a dotted grid and value and time labels.
// It keeps its own scale and pen positions between calls and draws with QPainter on an image.
class TrendChart {
 public:
  explicit TrendChart(int screenWidth = 800);

  // Sets the pixel geometry for a screen width and makes a blank canvas.
  void SetScreenWidth(int screenWidth);
  const QImage& Image() const { return image_; }
  const ChartScale& Scale() const { return scale_; }
  QString Rate() const { return QString::fromStdString(RateText(scale_)); }

  int LeftEdge() const { return Px(50); }
  int RightEdge() const { return Px(650); }
  int BottomEdge() const { return Px(402); }
  // The last pixel column of the value labels left of the first time label.
  int LabelColumnEnd() const { return LeftEdge() + Px(20) - 1; }
  int PointX(int i) const {
    return LeftEdge() + Px(fitPoints_ > 1 ? i * PlotWidth / (fitPoints_ - 1) : i);
  }
  // Pixel row of v at the current scale.
  int PixelY(int v) const { return Px(DesignRow(scale_, v)); }
  int Px(int design) const { return screenWidth_ * design / 800; }
  // The points 1 .. pointCount - 1 of a full redraw that get a time mark and labels.
  std::vector<int> LabelledPoints(int pointCount) const;

  // Spreads a full redraw of this many points over the plot's width, with a time mark about
  // every 50 design units, for a reader of a short recording; 0: a design unit per point.
  void FitRun(int points) { fitPoints_ = points; }

  // The range the next ComputeScale or full redraw fits; PlotNewest widens it.
  void FitRange(int min, int max);
  int RangeMin() const { return rangeMin_; }
  int RangeMax() const { return rangeMax_; }
  // The next time label goes to the lower of its two rows again (a new page, a new file).
  void ResetTimeRows() { upperTimeRow_ = false; }
  // Off: no value labels and no time labels, for a caller that places its own on the image.
  void SetPointLabels(bool on) { pointLabels_ = on; }

  void ClearChart();
  void DrawAxes();
  // Fits the scale to the range, draws the grid and labels each trace's point s.
  void ComputeScale(const TraceSeries& series, int s);
  // The first point of a live page: the range becomes its values, then as ComputeScale.
  void StartPage(const TraceSeries& series);
  // Draws point pointCount - 1 of a live page; a point that leaves the band rescales and
  // redraws the page from its start.
  void PlotNewest(const TraceSeries& series, int pointCount, const QString& timeText);
  // Rescales and draws points s .. s + pointCount - 1. With a time axis (the viewer's) the
  // time strip is blanked and every 50th point gets a time label, the first on the upper row.
  void RedrawChart(const TraceSeries& series, int s, int pointCount,
                   const TimeAxis* axis = nullptr);

 private:
  static constexpr int PlotWidth = 600;  // design units
  int LabelStep() const;
  void Clear(QPainter& p);
  void Axes(QPainter& p);
  // The scale of the range, its grid and each trace's value at s; no grid and no values when
  // no shown trace has a point among the pointCount points from s.
  void Grid(QPainter& p, const TraceSeries& series, int s, int pointCount);
  static bool HasPoints(const TraceSeries& series, int s, int pointCount);
  void Redraw(QPainter& p, const TraceSeries& series, int s, int pointCount, const TimeAxis* axis);
  void TimeMark(QPainter& p, int x);
  void ValueLabels(QPainter& p, const TraceSeries& series, int index, int x);
  void TimeLabel(QPainter& p, int x, const QString& text);
  int AboveAxis(const QPainter& p, int y) const;
  void Text(QPainter& p, int x, int y, const QString& text);
  void SetFont(QPainter& p, int designPixels);

  int screenWidth_ = 800;
  QImage image_;
  ChartScale scale_;
  bool fullRedraw_ = false;
  int lastX_ = 0;
  int fitPoints_ = 0;
  std::array<int, 9> lastY_{};
  int rangeMax_ = 0;
  int rangeMin_ = 0;
  bool upperTimeRow_ = false;  // where the next time label goes
  bool pointLabels_ = true;
};

// The pen colour of trace slot n (1..8), also used for its labels and address panel.
QColor TraceColor(int slot);

}  // namespace vidava::recorder
