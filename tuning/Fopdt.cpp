/*
 * Fits a first-order-plus-dead-time model to a record of output and PV by superposing one delayed
 * exponential step per output change. For a fixed lag and delay, the PV is linear in that shape,
 * so gain and base come from an ordinary least-squares line. This leaves a two-dimensional search
 * over dead time and log time constant: a coarse grid first, then a Nelder-Mead simplex.
 * ModelResponse reuses the same superposition to draw the fitted curve.
 */
#include "tuning/Fopdt.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vidava::tuning {

namespace {

struct Change {
  double time;
  double delta;
};

// Each change is dated at the sample where the output first differs from the previous one; the
// first sample's output is taken as held since ever.
std::vector<Change> OutputChanges(std::span<const StepSample> samples) {
  std::vector<Change> changes;
  for (size_t i = 1; i < samples.size(); ++i) {
    const double delta = samples[i].output - samples[i - 1].output;
    if (delta != 0) changes.push_back({samples[i].time, delta});
  }
  return changes;
}

// The unit response of the lag and delay to the output changes: the PV moves by gain times it.
double Shape(const std::vector<Change>& changes, double t, double tau, double dead) {
  double sum = 0;
  for (const Change& c : changes) {
    const double since = t - c.time - dead;
    // Example: a +10 change at 5 s, dead 2 s, tau 3 s, read at t = 10 s: since = 3, so 10 × (1 −
    // e^−1) ≈ 6.32. A zero tau gives a pure delayed step.
    if (since > 0) sum += c.delta * (tau > 0 ? 1 - std::exp(-since / tau) : 1);
  }
  return sum;
}

struct Fit {
  double gain = 0, base = 0, sse = std::numeric_limits<double>::infinity();
};

// For a given lag and delay the PV is base + gain x shape: a straight-line least squares.
Fit LinearPart(std::span<const StepSample> samples, const std::vector<Change>& changes, double tau,
               double dead) {
  double n = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  std::vector<double> shape(samples.size());
  for (size_t i = 0; i < samples.size(); ++i) {
    const double x = shape[i] = Shape(changes, samples[i].time, tau, dead);
    n += 1;
    sx += x;
    sy += samples[i].pv;
    sxx += x * x;
    sxy += x * samples[i].pv;
  }
  const double det = n * sxx - sx * sx;
  // A shape that is the same at every sample, for instance a delay so long that no change has
  // arrived, leaves nothing to fit. The default Fit's infinite sse then makes the search reject
  // this point.
  if (std::abs(det) < 1e-12) return {};
  Fit fit;
  fit.gain = (n * sxy - sx * sy) / det;
  fit.base = (sy - fit.gain * sx) / n;
  fit.sse = 0;
  for (size_t i = 0; i < samples.size(); ++i) {
    const double r = samples[i].pv - fit.base - fit.gain * shape[i];
    fit.sse += r * r;
  }
  return fit;
}

}  // namespace

std::vector<double> ModelResponse(const FopdtModel& model, double base,
                                  std::span<const StepSample> samples) {
  const std::vector<Change> changes = OutputChanges(samples);
  std::vector<double> pv;
  pv.reserve(samples.size());
  for (const StepSample& s : samples)
    pv.push_back(base + model.gain * Shape(changes, s.time, model.tau, model.dead));
  return pv;
}

// A grid over dead time and (logarithmic) time constant finds the valley; a Nelder-Mead
// simplex then walks to its bottom. Gain and start come from the straight-line fit at each
// point, so the search has only two dimensions.
FopdtModel FitFopdt(std::span<const StepSample> samples) {
  const std::vector<Change> changes = OutputChanges(samples);
  // With fewer than 4 samples or no output change, the all-zero model is returned.
  if (samples.size() < 4 || changes.empty()) return {};
  const double span = samples.back().time - changes.front().time;
  if (span <= 0) return {};
  // Example: 100 samples over 200 s from the first change gives step 2 s, tau between 0.2 and 1000
  // s, and dead time up to 160 s.
  const double step = span / static_cast<double>(samples.size());
  const double minTau = step / 10, maxTau = span * 5;
  const double maxDead = span * 0.8;
  const auto cost = [&](double dead, double logTau) {
    if (dead < 0 || dead > maxDead) return std::numeric_limits<double>::infinity();
    // Clamping means a simplex vertex outside the tau range costs the same as the boundary.
    const double tau = std::exp(std::clamp(logTau, std::log(minTau), std::log(maxTau)));
    return LinearPart(samples, changes, tau, dead).sse;
  };

  constexpr int Grid = 40;
  double bestDead = 0, bestLogTau = std::log(minTau), best = cost(0, bestLogTau);
  for (int i = 0; i <= Grid; ++i) {
    // With maxDead 160 s, the grid tries dead times 0, 2, …, 80 s. The simplex may still walk up
    // to maxDead.
    const double dead = maxDead * i / Grid / 2;  // dead times beyond half the span are rare
    for (int j = 0; j <= Grid; ++j) {
      const double logTau = std::log(minTau) + (std::log(maxTau) - std::log(minTau)) * j / Grid;
      const double c = cost(dead, logTau);
      if (c < best) best = c, bestDead = dead, bestLogTau = logTau;
    }
  }

  using Point = std::array<double, 2>;
  // The start is the best grid point, plus one vertex shifted in dead time by at least one grid or
  // sample step, and one shifted by 0.2 in log tau (about 22 % in tau).
  std::array<Point, 3> simplex = {Point{bestDead, bestLogTau},
                                  Point{bestDead + std::max(step, maxDead / Grid), bestLogTau},
                                  Point{bestDead, bestLogTau + 0.2}};
  std::array<double, 3> value{};
  for (size_t i = 0; i < 3; ++i) value[i] = cost(simplex[i][0], simplex[i][1]);
  for (int iteration = 0; iteration < 400; ++iteration) {
    std::array<size_t, 3> order = {0, 1, 2};
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return value[a] < value[b]; });
    const size_t lo = order[0], mid = order[1], hi = order[2];
    // The search stops when the best and worst vertices agree to within a small fraction of a
    // sample step and of log tau.
    if (std::abs(simplex[hi][0] - simplex[lo][0]) < 1e-4 * step &&
        std::abs(simplex[hi][1] - simplex[lo][1]) < 1e-6)
      break;
    const Point centre = {(simplex[lo][0] + simplex[mid][0]) / 2,
                          (simplex[lo][1] + simplex[mid][1]) / 2};
    const auto along = [&](double f) {
      return Point{centre[0] + f * (simplex[hi][0] - centre[0]),
                   centre[1] + f * (simplex[hi][1] - centre[1])};
    };
    // The worst vertex is reflected through the centre of the other two. If the reflection beats
    // the best, an expansion to twice the distance is tried.
    const Point reflected = along(-1);
    const double r = cost(reflected[0], reflected[1]);
    if (r < value[lo]) {
      const Point expanded = along(-2);
      const double e = cost(expanded[0], expanded[1]);
      if (e < r) {
        simplex[hi] = expanded, value[hi] = e;
      } else {
        simplex[hi] = reflected, value[hi] = r;
      }
    } else if (r < value[mid]) {
      simplex[hi] = reflected, value[hi] = r;
    } else {
      // The point halfway from the centre toward the worst vertex is tried. If even that is no
      // better, the two other vertices shrink halfway toward the best.
      const Point contracted = along(0.5);
      const double c = cost(contracted[0], contracted[1]);
      if (c < value[hi]) {
        simplex[hi] = contracted, value[hi] = c;
      } else {
        for (size_t i : {mid, hi}) {
          simplex[i] = {(simplex[i][0] + simplex[lo][0]) / 2, (simplex[i][1] + simplex[lo][1]) / 2};
          value[i] = cost(simplex[i][0], simplex[i][1]);
        }
      }
    }
  }
  // Values are unordered after the loop, so the best vertex is searched again.
  const size_t lo =
      static_cast<size_t>(std::min_element(value.begin(), value.end()) - value.begin());
  const double dead = simplex[lo][0];
  const double tau = std::exp(std::clamp(simplex[lo][1], std::log(minTau), std::log(maxTau)));
  const Fit fit = LinearPart(samples, changes, tau, dead);
  // The fitted base is not returned. The rms is √(sse/n) over all samples.
  return {fit.gain, tau, dead, std::sqrt(fit.sse / static_cast<double>(samples.size()))};
}

}  // namespace vidava::tuning
