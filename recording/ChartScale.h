#pragma once

#include <string>
#include <vector>

// The trend chart's arithmetic in design units: pure functions, so the scale rules can be
// checked without drawing.
namespace vidava::recorder {

// Height of the value axis in design units.
inline constexpr int ChartHeight = 400;
// A range narrower than this many tenths is magnified, a wider one compressed.
inline constexpr int ScaleLimit = ChartHeight - 40;
// Height of a grid or value label in design units (the chart's 8-point font).
inline constexpr int LabelHeight = 11;
// Design rows a new point may take without a rescale.
inline constexpr int BandTop = 2;
inline constexpr int BandBottom = ChartHeight - 20;

struct ChartScale {
  int ScaleRatio = 10;
  bool ScaleCompress = false;
  int ScaleBase = 0;  // tenths that map to the base line
};

// The ratio and base that fit rangeMin..rangeMax with its middle near design row 201.
ChartScale FitScale(int rangeMin, int rangeMax);
// Design units above the base line for v (tenths).
int ScaleOffset(const ChartScale& scale, int v);
// Design row of v, counted down from the top edge; the base value sits on row 401.
inline int DesignRow(const ChartScale& scale, int v) {
  return ChartHeight + 1 - ScaleOffset(scale, v);
}
inline bool InBand(int row) {
  return row >= BandTop && row <= BandBottom;
}
// The value axis grid step in tenths: 5, 10, 50 or 100 degrees, and above that 200, 500, ...
// as far as the lines need to stay a label height apart.
int GridStep(const ChartScale& scale);
// The largest multiple of step not above base (also for negative bases).
int GridFloor(int base, int step);
// Values of the horizontal grid lines, bottom up: the multiples of the grid step above the
// base whose rows lie below the top edge.
std::vector<int> GridLines(const ChartScale& scale, int screenWidth);
// "1 : 3" when magnifying, "3 : 1" when compressing.
std::string RateText(const ChartScale& scale);
// Tenths as degrees with one decimal: 567 -> "56.7", -5 -> "-0.5".
std::string ValueText(int tenths);

}  // namespace vidava::recorder
