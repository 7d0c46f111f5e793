#pragma once

#include <QImage>
#include <array>

#include "monitor/ChartScale.h"
#include "monitor/MonitorState.h"

class QPainter;

namespace vidava {

// The PV trend: a ring of samples per slot, taken once a second, and the selected slot's
// recent PV drawn as a scrolling line chart on an image. Shares the trend positions, the
// chart flags and the slots' PVs with the engine through the Monitor state.
class TrendChart {
 public:
  static constexpr int RingPositions = 721;  // 0..720; 720 is folded back into 0
  static constexpr int RingLength = 720;
  static constexpr int MinuteSamples = 60;

  explicit TrendChart(TMonitorState& state);

  // Computes the geometry for a screen W pixels wide and makes a blank picture.
  void SetGeometry(int W);
  // One Timer1 tick: store each active slot's PV, fold the ring, draw the selected slot.
  void Sample();
  void FullRedraw();
  void DrawIncrement();

  const QImage& Picture() const { return image_; }
  const ChartGeometry& Geometry() const { return geometry_; }
  const ChartScaleValues& Scale() const { return scale_; }
  int TrendMax(int slot) const { return max_[slot]; }
  int TrendMin(int slot) const { return min_[slot]; }
  int ChartStart() const { return start_; }

 private:
  void Store(int slot);
  void Fold(int slot);
  void Prepare(QPainter& painter);
  void DrawAxes(QPainter& painter);
  void DrawGrid(QPainter& painter);
  void MinuteMark(QPainter& painter, int x, int y, int value);
  void Label(QPainter& painter, int x, int y, const std::string& text);
  void Scroll(int d);
  int SampleY(int value) const { return geometry_.Y(scale_.DesignY(value)); }

  TMonitorState& s_;
  PerSlot<std::array<int, RingPositions>> Trend{};
  PerSlot<int> max_{};
  PerSlot<int> min_{};
  ChartGeometry geometry_;
  ChartScaleValues scale_;
  int start_ = 1;  // ChartStart
  int LastX = 0;
  int LastY = 0;
  QImage image_;
};

}  // namespace vidava
