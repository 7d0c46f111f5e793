/*
 * Splits a recording at each change of the set value and measures each segment up to the next
 * change, or to the end. A first pass over SV finds the changes, skipping gaps. Segment then scans
 * the PV once for rise, overshoot, settling and IAE, and scans the segment's tail again for the
 * steady error. Values arrive in tenths and are divided by 10.
 */
#include "tuning/StepAnalysis.h"

#include <algorithm>
#include <cmath>

#include "recording/RecordFormat.h"

namespace vidava::tuning {

namespace {

using recorder::NoData;

// The metrics of the segment [begin, end) that starts with a set-value change from `from`.
StepMetrics Segment(std::span<const int> pv, std::span<const int> sv, size_t begin, size_t end,
                    int from, double dt) {
  StepMetrics m;
  m.at = static_cast<long>(begin);
  m.from = from / 10.0;
  m.to = sv[begin] / 10.0;
  // Never zero: a segment starts only where the set value differs from the one before, so the
  // divisions by step below are defined.
  const double step = m.to - m.from;
  const double sign = step > 0 ? 1 : -1;
  // For a 40 degree step the share gives 0.8, which is wider than 0.5, so the band is ±0.8 degree.
  const double band = std::max(SettleDegrees, SettleShare * std::abs(step));
  std::optional<double> t10, t90;
  std::optional<size_t> lastOutside, lastValid;
  double peak = 0;
  for (size_t i = begin; i < end; ++i) {
    if (pv[i] == NoData || sv[i] == NoData) continue;
    const double t = static_cast<double>(i - begin) * dt;
    const double value = pv[i] / 10.0;
    const double progress = (value - m.from) / step;
    if (!t10 && progress >= 0.1) t10 = t;
    if (!t90 && progress >= 0.9) t90 = t;
    peak = std::max(peak, sign * (value - m.to));
    if (std::abs(value - m.to) > band) lastOutside = i;
    lastValid = i;
    m.iae += std::abs(sv[i] / 10.0 - value) * dt;
  }
  if (t10 && t90) m.rise = *t90 - *t10;
  m.overshoot = peak;
  m.overshootPct = 100 * peak / std::abs(step);
  // Settling needs at least one valid line, and the last one must be inside the band. With begin
  // 100, last line outside 130 and dt 1, settling is 31 s. When no line leaves the band, settling
  // is 0.
  if (lastValid && (!lastOutside || *lastOutside < *lastValid))
    m.settling = lastOutside ? static_cast<double>(*lastOutside + 1 - begin) * dt : 0.0;
  // The last tenth of the segment, at least its last line.
  const size_t tail = std::max<size_t>(1, (end - begin) / 10);
  double sum = 0;
  int count = 0;
  // A 25-line segment gives a tail of 2 lines. Only PV gaps are skipped here; when all of them are
  // gaps, steadyError stays 0.
  for (size_t i = end - tail; i < end; ++i) {
    if (pv[i] == NoData) continue;
    sum += pv[i] / 10.0;
    ++count;
  }
  if (count > 0) m.steadyError = m.to - sum / count;
  return m;
}

}  // namespace

std::vector<StepMetrics> AnalyseSteps(std::span<const int> pv, std::span<const int> sv,
                                      double sampleSeconds) {
  const size_t n = std::min(pv.size(), sv.size());
  // Where the set value changes, with the value it had before; gaps keep the last known one.
  std::vector<std::pair<size_t, int>> changes;
  std::optional<int> last;
  for (size_t i = 0; i < n; ++i) {
    if (sv[i] == NoData) continue;
    // The first known set value opens no segment, so readings before the first change are never
    // measured.
    if (last && sv[i] != *last) changes.emplace_back(i, *last);
    last = sv[i];
  }
  std::vector<StepMetrics> steps;
  for (size_t k = 0; k < changes.size(); ++k) {
    // Each segment ends where the next change starts, and the last one ends at the shorter series'
    // length.
    const size_t end = k + 1 < changes.size() ? changes[k + 1].first : n;
    steps.push_back(Segment(pv, sv, changes[k].first, end, changes[k].second, sampleSeconds));
  }
  return steps;
}

}  // namespace vidava::tuning
