#pragma once

// A heater (or cooler) on a first-order process, driven by the controller's output.
// Temperatures in tenths of a degree, output in percent, time in seconds of the model clock.
namespace vidava::sim {

enum class Method { PID = 0, OnOff = 1, Manual = 2 };

struct ControlInputs {
  bool running = true;
  bool cooling = false;
  bool tuning = false;  // auto-tuning drives the output on-off around SV
  Method method = Method::PID;
  int sv = 0;
  int hysteresis = 0;
  int manualOutput = 0;
};

class ThermalModel {
 public:
  static constexpr double Ambient = 250;       // 25.0 degrees
  static constexpr double HeatSpan = 5000;     // full heating holds ambient + 500.0
  static constexpr double CoolSpan = 1000;     // full cooling holds ambient - 100.0
  static constexpr double TimeConstant = 120;  // seconds

  explicit ThermalModel(double pv) : pv_(pv) {}

  void Step(double seconds, const ControlInputs& in);
  double PV() const { return pv_; }
  double Output() const { return output_; }

 private:
  double ControllerOutput(const ControlInputs& in);
  double OnOffOutput(double demand, int hysteresis);

  double pv_;
  double output_ = 0;
  bool onOffState_ = false;
};

}  // namespace vidava::sim
