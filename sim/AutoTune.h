#pragma once

#include <optional>
#include <vector>

// The controller's auto-tuning: a relay test around SV (full and no output with a small
// hysteresis) until two oscillations in a row agree, then PID settings from the ultimate gain
// and period by the classic Ziegler-Nichols rule, as panel controllers do.
namespace vidava::sim {

// The words for KP (tenths of band), KI and KD (seconds).
struct PidWords {
  int band = 0;
  int integral = 0;
  int derivative = 0;
};

class RelayTuner {
 public:
  static constexpr int Hysteresis = 5;  // tenths
  // Two oscillations agree when period and amplitude differ by less than this share.
  static constexpr double Agreement = 0.05;

  // demand > 0: the process needs the output. Returns the relay's output for the next step.
  double Output(double demand, double clock);
  // Set once two steady oscillations have been measured.
  std::optional<PidWords> Result() const { return result_; }

 private:
  struct Cycle {
    double period;
    double amplitude;  // tenths, half the peak-to-peak swing of the demand
  };
  void CloseCycle(double clock);

  bool on_ = false;
  bool started_ = false;
  std::optional<double> cycleStart_;
  double high_ = 0, low_ = 0;
  std::vector<Cycle> cycles_;
  std::optional<PidWords> result_;
};

}  // namespace vidava::sim
