#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <optional>
#include <string>
#include <vector>

#include "tuning/StationLink.h"
#include "tuning/StepAnalysis.h"

namespace vidava {
class ISerialLink;
}  // namespace vidava

namespace vidava::tuning {

// How the loop answers a set-value step with the settings it has: checks that the controller
// takes writes, remembers its control method and set value, switches to PID, steps the set
// value, reads PV and SV every sample period until the PV is steady again or the time is up,
// and puts the set value and the method back, also on Stop and a lost controller. The record
// is analysed as a recording would be. Driven like StepTestEngine by the owner of the link.
class VerifyEngine {
 public:
  struct Setup {
    int address = 1;
    double stepDegrees = 5;
    double maxSeconds = 3600;
    double sampleSeconds = 1;
  };

  enum class End { Done, Refused, Interrupted, Lost, LinkFailed };

  struct Outcome {
    End end = End::Done;
    std::string reason;     // for the user, when not Done
    bool restored = false;  // set value and method are as they were found
    bool steady = false;    // the PV settled after the step
    double sampleSeconds = 1;
    std::vector<int> pv, sv;             // tenths, one pair per sample period
    std::optional<StepMetrics> metrics;  // the step's, once it was recorded
  };

  class Listener {
   public:
    virtual ~Listener() = default;
    // PV and SV read, degrees, seconds since the step (negative before it).
    virtual void Sampled(double pv, double sv, double elapsedSeconds) = 0;
    virtual void Ended(const Outcome& outcome) = 0;
  };

  VerifyEngine(ISerialLink& link, Listener& listener);

  void Start(const Setup& setup);
  // Ends the step at the next chance, restoring.
  void Stop();
  void SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  LineExchange& Exchange() { return line_.Exchange(); }
  bool Running() const { return running_; }

 private:
  void Ask(const std::string& frame, StationLink::ReplyHandler onReply);
  void Failed(StationLink::Failure failure, const std::string& reason);
  void ReadOriginal();
  void EnterPid();
  void Sample();
  void OnSample(int pv, int sv);
  void Finish(End end, const std::string& reason);
  void Restore();
  void Restored(bool ok);

  Listener& listener_;
  QElapsedTimer clock_;
  StationLink line_;
  QTimer sampleTimer_;
  Setup setup_;
  bool running_ = false;
  bool restoring_ = false;
  bool stopAsked_ = false;

  int method_ = 0;
  int sv_ = 0;  // tenths, as found
  bool changedMethod_ = false;
  bool changedSv_ = false;
  double stepAt_ = 0;
  std::vector<double> stepPv_;  // degrees since the step, for the steadiness rule
  Outcome outcome_;
};

}  // namespace vidava::tuning
