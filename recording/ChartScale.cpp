#include "recording/ChartScale.h"

#include <algorithm>
#include <cstdlib>
#include <iterator>

namespace vidava::recorder {
namespace {

constexpr long long MaxSpan = 2 * 65535;

}  // namespace

ChartScale FitScale(int rangeMin, int rangeMax) {
  ChartScale scale;
  // Samples are 16-bit words, so no real span is wider than MaxSpan; an empty range (max below
  // min, as when no trace is shown) counts as flat.
  const int span = int(std::clamp<long long>((long long)rangeMax - rangeMin, 0, MaxSpan));
  if (span < ScaleLimit) {
    scale.ScaleRatio = 10;
    while (scale.ScaleRatio > 1 && span * scale.ScaleRatio > ScaleLimit) --scale.ScaleRatio;
    scale.ScaleCompress = false;
  } else {
    scale.ScaleRatio = 1;
    while (span / scale.ScaleRatio > ScaleLimit) ++scale.ScaleRatio;
    scale.ScaleCompress = true;
  }
  const int centre = rangeMin + span / 2;
  scale.ScaleBase = scale.ScaleCompress ? centre - (ChartHeight / 2) * scale.ScaleRatio
                                        : centre - (ChartHeight / 2) / scale.ScaleRatio;
  return scale;
}

int ScaleOffset(const ChartScale& scale, int v) {
  const int above = v - scale.ScaleBase;
  return scale.ScaleCompress ? above / scale.ScaleRatio : above * scale.ScaleRatio;
}

int GridStep(const ChartScale& scale) {
  if (!scale.ScaleCompress) return 50;
  if (scale.ScaleRatio <= 3) return 100;
  if (scale.ScaleRatio <= 14) return 500;
  // Near the whole word range 100-degree lines would crowd under their labels.
  constexpr int Wider[] = {1000, 2000, 5000, 10000};
  for (int step : Wider) {
    if (step / scale.ScaleRatio >= LabelHeight) return step;
  }
  return Wider[std::size(Wider) - 1];
}

int GridFloor(int base, int step) {
  int r = base % step;
  if (r < 0) r += step;
  return base - r;
}

std::vector<int> GridLines(const ChartScale& scale, int screenWidth) {
  std::vector<int> lines;
  const int step = GridStep(scale);
  for (int u = GridFloor(scale.ScaleBase, step) + step;; u += step) {
    // A line is drawn while its pixel row is below the top edge.
    if (screenWidth * DesignRow(scale, u) / 800 <= 0) break;
    lines.push_back(u);
  }
  return lines;
}

std::string RateText(const ChartScale& scale) {
  const std::string ratio = std::to_string(scale.ScaleRatio);
  return scale.ScaleCompress ? ratio + " : 1" : "1 : " + ratio;
}

std::string ValueText(int tenths) {
  const int magnitude = std::abs(tenths);
  // Appended: GCC 12 warns (-Wrestrict, a false alarm) on a literal before a temporary string.
  std::string text = tenths < 0 ? "-" : "";
  text += std::to_string(magnitude / 10);
  text += '.';
  text += std::to_string(magnitude % 10);
  return text;
}

}  // namespace vidava::recorder
