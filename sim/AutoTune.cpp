#include "sim/AutoTune.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace vidava::sim {

namespace {

constexpr double RelayAmplitude = 50;  // percent: the output swings 0..100

bool Agree(double a, double b) {
  return std::abs(a - b) <= RelayTuner::Agreement * std::max(a, b);
}

}  // namespace

double RelayTuner::Output(double demand, double clock) {
  if (!started_) {
    on_ = demand > 0;
    started_ = true;
  }
  if (on_ && demand < -Hysteresis) on_ = false;
  if (!on_ && demand > Hysteresis) {
    on_ = true;
    CloseCycle(clock);
  }
  high_ = std::max(high_, demand);
  low_ = std::min(low_, demand);
  return on_ ? 100 : 0;
}

// A cycle runs from one switching on to the next.
void RelayTuner::CloseCycle(double clock) {
  if (cycleStart_) cycles_.push_back({clock - *cycleStart_, (high_ - low_) / 2});
  cycleStart_ = clock;
  high_ = low_ = 0;
  if (result_ || cycles_.size() < 2) return;
  const Cycle& a = cycles_[cycles_.size() - 2];
  const Cycle& b = cycles_.back();
  if (!Agree(a.period, b.period) || !Agree(a.amplitude, b.amplitude)) return;
  const double period = (a.period + b.period) / 2;
  const double amplitude = (a.amplitude + b.amplitude) / 2;
  // The relay's describing function, with the hysteresis taken into account.
  const double swing = std::sqrt(std::max(amplitude * amplitude - Hysteresis * Hysteresis, 1.0));
  const double ultimateGain = 4 * RelayAmplitude / (std::numbers::pi * swing);  // % per tenth
  // Ziegler-Nichols, ultimate-gain method: Kc = 0.6 Ku, Ti = Pu / 2, Td = Pu / 8.
  const double gain = 0.6 * ultimateGain;
  result_ = PidWords{std::clamp(static_cast<int>(std::lround(100 / gain)), 1, 9999),
                     std::max(1, static_cast<int>(std::lround(period / 2))),
                     static_cast<int>(std::lround(period / 8))};
}

}  // namespace vidava::sim
