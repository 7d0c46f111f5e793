#pragma once

#include <string>

// The trend chart's arithmetic: geometry from the screen width, the vertical scale from the
// recorded span, and where a sample lands. Vertical positions are worked out in design pixels
// (baseline 201) and scaled by W / 800 only for drawing.
namespace vidava::monitor {

inline constexpr int ChartDesignWidth = 800;
inline constexpr int ChartBaseline = 201;
inline constexpr int ChartScaleLimit = 160;  // design pixels the recorded span may take
// A new sample drawn below this design y, or at or above ChartTopLimit, needs a new scale.
inline constexpr int ChartBottomLimit = 185;
inline constexpr int ChartTopLimit = 1;

struct ChartGeometry {
  int W = ChartDesignWidth;
  int ChartLeft = 0;
  int ChartRight = 0;
  int ChartTop = 0;
  int ChartBottom = 0;
  int ChartWidth = 0;
  int ChartHeight = 0;

  // x of the c-th point drawn.
  int X(int c) const { return ChartLeft + c * W / ChartDesignWidth; }
  // A design y in image pixels.
  int Y(int designY) const { return designY * W / ChartDesignWidth; }
};

ChartGeometry ComputeGeometry(int W);

struct ChartScaleValues {
  int ChartFactor = 10;
  bool ChartDivide = false;
  int ChartCenter = 0;
  int ChartBase = 0;
  int GridStep = 50;  // tenths between grid lines

  // Design y of a value in tenths.
  int DesignY(int value) const;
  // The lowest multiple of GridStep above ChartBase.
  int FirstGridLine() const;
};

// The scale that fits the span TrendMax - TrendMin into ChartScaleLimit design pixels.
ChartScaleValues ComputeScale(int TrendMax, int TrendMin);

inline bool NeedsFullRedraw(int designY) {
  return designY > ChartBottomLimit || designY <= ChartTopLimit;
}

// A sample in tenths with one decimal and its sign ("25.3", "-12.5", "-0.5").
std::string ValueLabel(int tenths);
// A grid line's label: whole degrees and ".0".
std::string GridLabel(int tenths);

}  // namespace vidava::monitor
