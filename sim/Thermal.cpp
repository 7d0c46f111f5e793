#include "sim/Thermal.h"

#include <cmath>

namespace vidava::sim {

ThermalModel::ThermalModel(double pv, const ProcessParameters& parameters, unsigned seed)
    : params_(parameters), pv_(pv), random_(seed) {}

double ThermalModel::Delayed(double output, bool cooling) {
  const double signedOutput = cooling ? -output * CoolingShare : output;
  if (params_.dead <= 0) return signedOutput;
  // The output before the first step has acted since ever.
  if (clock_ == 0 && pending_.empty()) acting_ = signedOutput;
  if (pending_.empty() || pending_.back().second != signedOutput)
    pending_.emplace_back(clock_, signedOutput);
  while (!pending_.empty() && pending_.front().first <= clock_ - params_.dead) {
    acting_ = pending_.front().second;
    pending_.pop_front();
  }
  return acting_;
}

void ThermalModel::Step(double seconds, double output, bool cooling) {
  const double acting = Delayed(output, cooling);
  const double target = Ambient() + acting * params_.gain * 10;
  // The exact response of the lag to an output held over the step.
  if (params_.tau > 0) {
    pv_ += (target - pv_) * (1 - std::exp(-seconds / params_.tau));
  } else {
    pv_ = target;
  }
  clock_ += seconds;
  noise_ = params_.noise > 0 ? normal_(random_) * params_.noise * 10 : 0;
}

}  // namespace vidava::sim
