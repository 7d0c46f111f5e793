#pragma once

#include <QImage>
#include <array>

#include "monitor/ChartScale.h"
#include "monitor/MonitorTypes.h"

class QPainter;

namespace vidava::monitor {

// The PV trend: a ring of samples per slot, taken once a second, and the selected slot's
// recent PV drawn as a scrolling line chart on an image while the chart is shown.
class TrendChart {
 public:
  static constexpr int RingPositions = 721;  // 0..720; 720 is folded back into 0
  static constexpr int RingLength = 720;
  static constexpr int MinuteSamples = 60;

  TrendChart();

  // Computes the geometry for a screen W pixels wide and makes a blank picture.
  void SetGeometry(int W);
  // One Timer1 tick: store each active slot's PV, fold the ring, draw the selected slot.
  void Sample(const PerSlot<int>& pv, const PerSlot<bool>& active, int selected);
  // The slot's trend starts again (another controller, or the slot connected anew).
  void ClearTrend(int slot);
  // The next sample draws the whole chart.
  void Redraw() { ChartSlot_ = 0; }
  void SetShown(bool shown) { ChartShown_ = shown; }
  bool Shown() const { return ChartShown_; }
  int ChartSlot() const { return ChartSlot_; }
  void FullRedraw();
  void DrawIncrement();

  const QImage& Picture() const { return image_; }
  const ChartGeometry& Geometry() const { return geometry_; }
  const ChartScaleValues& Scale() const { return scale_; }
  int TrendMax(int slot) const { return max_[slot]; }
  int TrendMin(int slot) const { return min_[slot]; }
  int ChartStart() const { return start_; }
  int TrendIndex(int slot) const { return TrendIndex_[slot]; }
  bool TrendWrapped(int slot) const { return TrendWrapped_[slot]; }

 private:
  void Store(int slot, int pv);
  void Fold(int slot);
  void Prepare(QPainter& painter);
  void DrawAxes(QPainter& painter);
  void DrawGrid(QPainter& painter);
  void MinuteMark(QPainter& painter, int x, int y, int value);
  void Label(QPainter& painter, int x, int y, const std::string& text);
  void Scroll(int d);
  int SampleY(int value) const { return geometry_.Y(scale_.DesignY(value)); }

  PerSlot<std::array<int, RingPositions>> Trend{};
  PerSlot<int> TrendIndex_{};
  PerSlot<bool> TrendWrapped_{};
  bool ChartShown_ = false;
  int ChartSlot_ = 0;  // the slot drawn; 0 asks for a full redraw
  int sel_ = 1;        // the selected slot of the last sample
  PerSlot<int> max_{};
  PerSlot<int> min_{};
  ChartGeometry geometry_;
  ChartScaleValues scale_;
  int start_ = 1;  // ChartStart
  int LastX = 0;
  int LastY = 0;
  QImage image_;
};

}  // namespace vidava::monitor
