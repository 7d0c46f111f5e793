/*
 * Judges a phase's PV readings by a least-squares line through a trailing window of at least
 * MinWindow readings, widened to a third of the phase. The trend's change across that window is
 * compared with a fixed allowance or a share of the PV's movement since the phase began.
 * HasAnswered separately checks that any reading has left the first one.
 */
#include "tuning/Steadiness.h"

#include <algorithm>
#include <cmath>

namespace vidava::tuning {

bool IsSteady(std::span<const double> pv) {
  const size_t window = std::max<size_t>(MinWindow, pv.size() / 3);
  if (pv.size() < window) return false;
  const std::span<const double> last = pv.last(window);
  const double n = static_cast<double>(window);
  const double meanT = (n - 1) / 2;
  double mean = 0;
  for (double v : last) mean += v;
  mean /= n;
  double sxy = 0, sxx = 0;
  for (size_t i = 0; i < window; ++i) {
    const double dt = static_cast<double>(i) - meanT;
    sxy += dt * (last[i] - mean);
    sxx += dt * dt;
  }
  // Slope times (n - 1) is the trend's rise from the window's first reading to its last. With 90
  // readings the window is 30, so a slope of 0.01 per reading gives a drift of 0.29, which is
  // steady.
  const double drift = std::abs(sxy / sxx) * (n - 1);
  const double change = std::abs(mean - pv.front());
  return drift < std::max(SteadyDegrees, SteadyShare * change);
}

bool HasAnswered(std::span<const double> pv) {
  return std::any_of(pv.begin(), pv.end(),
                     [&](double v) { return std::abs(v - pv.front()) > ResponseDegrees; });
}

}  // namespace vidava::tuning
