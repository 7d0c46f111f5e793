#pragma once

// The controller's own loop: PID on its KP/KI/KD registers, ON-OFF or MANUAL, each step
// deciding the output from the measured value. Temperatures in tenths, output in percent.
namespace vidava::sim {

enum class Method { PID = 0, OnOff = 1, Manual = 2 };

struct ControlInputs {
  bool running = true;
  bool cooling = false;
  Method method = Method::PID;
  int sv = 0;
  int hysteresis = 0;
  int manualOutput = 0;
  int band = 0;        // KP: proportional band in tenths; 0 is on-off control
  int integral = 0;    // KI: integral time, s; 0 switches the term off
  int derivative = 0;  // KD: derivative time, s; 0 switches the term off
  int pdOffset = 0;    // output (percent) that holds the process while KI is 0
};

class Controller {
 public:
  // The output for the next dt seconds.
  double Output(double dt, const ControlInputs& in, double pv);
  // Another part (the auto-tuning relay) drives the output; PID takes over from it bumplessly.
  void Hold(double output);
  double Last() const { return output_; }

 private:
  double Pid(double dt, const ControlInputs& in, double pv);
  double OnOff(double demand, int hysteresis);

  double output_ = 0;
  bool onOffState_ = false;
  bool pidRunning_ = false;
  bool held_ = false;      // the output was held by MANUAL or auto-tuning, not decided by a loop
  double integral_ = 0;    // percent
  double measured_ = 0;    // filtered measurement for the derivative, tenths
  double derivative_ = 0;  // percent
};

}  // namespace vidava::sim
