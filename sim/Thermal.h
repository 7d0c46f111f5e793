#pragma once

#include <deque>
#include <random>
#include <utility>

// The process behind a controller: a first-order lag with dead time, driven by the controller's
// output, seen through a noisy measurement. Temperatures in tenths of a degree, output in
// percent, time in seconds of the model clock.
namespace vidava::sim {

// In the units the command line gives them: degrees and seconds.
struct ProcessParameters {
  double gain = 5;  // degrees of steady rise per percent of heating output
  double tau = 120;
  double dead = 0;
  double noise = 0;  // standard deviation of the measurement, degrees
  double ambient = 25;
};

class ThermalModel {
 public:
  // A cooling output pulls with this share of the heating gain.
  static constexpr double CoolingShare = 0.2;

  ThermalModel(double pv, const ProcessParameters& parameters, unsigned seed);

  // The output acts on the lag after the dead time.
  void Step(double seconds, double output, bool cooling);
  // The measured value, noise included.
  double PV() const { return pv_ + noise_; }
  double Ambient() const { return params_.ambient * 10; }

 private:
  double Delayed(double output, bool cooling);

  ProcessParameters params_;
  double pv_;
  double noise_ = 0;
  double clock_ = 0;
  // (time, signed output) changes still inside the dead time, oldest first.
  std::deque<std::pair<double, double>> pending_;
  double acting_ = 0;  // signed: cooling outputs count negative
  std::mt19937 random_;
  std::normal_distribution<double> normal_{0, 1};
};

}  // namespace vidava::sim
