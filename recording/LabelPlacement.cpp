#include "recording/LabelPlacement.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <numeric>

namespace vidava::recorder {
namespace {

// Tops for the labels in order (sorted by wish), height apart where they would overlap: each
// run of touching labels is centred on its wishes, then all are pushed inside minTop..maxTop.
std::vector<int> Pack(std::span<const int> wished, const std::vector<size_t>& order, int height,
                      int minTop, int maxTop) {
  struct Run {
    size_t first;
    int count;
    long long sum;  // the members' wishes, each less its place in the run times height
    int top;
  };
  std::vector<Run> runs;
  for (size_t k = 0; k < order.size(); ++k) {
    runs.push_back({k, 1, wished[order[k]], wished[order[k]]});
    while (runs.size() > 1) {
      Run& prev = runs[runs.size() - 2];
      const Run& last = runs.back();
      if (prev.top + prev.count * height <= last.top) break;
      prev.sum += last.sum - static_cast<long long>(prev.count) * height * last.count;
      prev.count += last.count;
      prev.top = static_cast<int>(std::floor(static_cast<double>(prev.sum) / prev.count));
      runs.pop_back();
    }
  }
  std::vector<int> tops(order.size());
  for (const Run& run : runs)
    for (int r = 0; r < run.count; ++r) tops[run.first + r] = run.top + r * height;
  for (size_t k = 0; k < tops.size(); ++k)
    tops[k] = std::max(tops[k], k == 0 ? minTop : tops[k - 1] + height);
  for (size_t k = tops.size(); k-- > 0;)
    tops[k] = std::min(tops[k], k + 1 == tops.size() ? maxTop : tops[k + 1] - height);
  return tops;
}

}  // namespace

std::vector<std::optional<int>> TimeLabelLefts(std::span<const TimeLabelSpan> labels, int minLeft,
                                               int maxRight, int gap) {
  std::vector<std::optional<int>> lefts(labels.size());
  std::array<std::optional<int>, 2> rowEnd;  // right edge of the last label on each row
  for (size_t i = 0; i < labels.size(); ++i) {
    const TimeLabelSpan& label = labels[i];
    if (label.width <= 0) continue;
    const int left = std::max(minLeft, std::min(label.x - label.width / 2, maxRight - label.width));
    std::optional<int>& end = rowEnd[i % 2];
    if (end && left < *end + gap) continue;
    lefts[i] = left;
    end = left + label.width;
  }
  return lefts;
}

std::vector<std::optional<int>> SpreadLabels(std::span<const int> wishedTops, int height,
                                             int minTop, int maxTop, int maxShift) {
  std::vector<size_t> order(wishedTops.size());
  std::iota(order.begin(), order.end(), size_t{0});
  std::stable_sort(order.begin(), order.end(),
                   [&](size_t a, size_t b) { return wishedTops[a] < wishedTops[b]; });
  std::vector<std::optional<int>> placed(wishedTops.size());
  while (!order.empty()) {
    const std::vector<int> tops = Pack(wishedTops, order, height, minTop, maxTop);
    // The label moved farthest goes first; of equal ones the later, so the first slots stay.
    std::optional<size_t> worst;
    int worstShift = maxShift;
    for (size_t k = 0; k < order.size(); ++k) {
      const int shift = tops[k] < minTop ? INT_MAX : std::abs(tops[k] - wishedTops[order[k]]);
      if (shift > worstShift || (worst && shift == worstShift && order[k] > order[*worst])) {
        worst = k;
        worstShift = shift;
      }
    }
    if (!worst) {
      for (size_t k = 0; k < order.size(); ++k) placed[order[k]] = tops[k];
      break;
    }
    order.erase(order.begin() + static_cast<std::ptrdiff_t>(*worst));
  }
  return placed;
}

}  // namespace vidava::recorder
