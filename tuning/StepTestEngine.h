#pragma once

#include <QElapsedTimer>
#include <QTimer>
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "tuning/Fopdt.h"
#include "tuning/StationLink.h"

namespace vidava {
class ISerialLink;
}  // namespace vidava

namespace vidava::tuning {

// The open-loop step test on one controller: checks that it takes writes, remembers its control
// method and output, holds MANUAL at the first output until the PV is steady, steps to the
// second output and reads the PV every sample period until it is steady again or the time is
// up, then puts the method and output back. Runs in the Qt event loop of its thread on a link
// opened with its exchange's timer; the window or command line that owns it hands it the
// link's events and learns the outcome through its Listener.
class StepTestEngine {
 public:
  struct Setup {
    int address = 1;
    double from = 0, to = 0;      // percent
    std::optional<double> limit;  // degrees; the step's direction decides the side
    double maxSeconds = 3600;     // each of the two waits
    double sampleSeconds = 1;
  };

  enum class Phase { Checking, Settling, Stepping, Restoring };
  enum class End {
    Done,         // the response was recorded (it may not have settled: see Outcome::steady)
    Refused,      // the controller does not take writes
    Limit,        // the PV passed the limit
    NotSteady,    // the PV did not settle at the first output in time
    Interrupted,  // Stop was called
    Lost,         // the controller stopped answering
    LinkFailed,
  };

  struct Outcome {
    End end = End::Done;
    std::string reason;     // for the user, when not Done
    bool restored = false;  // method and output are as they were found
    bool steady = false;    // the PV settled after the step
    double pvAtLimit = 0;
    std::optional<std::array<int, 3>> pid;  // the KP, KI and KD words found, once read
    std::vector<StepSample> samples;        // the steady start and the response
  };

  class Listener {
   public:
    virtual ~Listener() = default;
    // A PV read while waiting (for the first output to settle, or for the response).
    virtual void Sampled(Phase phase, double pv, double elapsedSeconds) = 0;
    // The test is over and the controller put back as far as it answered.
    virtual void Ended(const Outcome& outcome) = 0;
  };

  StepTestEngine(ISerialLink& link, Listener& listener);

  // The link must be open, with the exchange's timer created.
  void Start(const Setup& setup);
  // Ends the test at the next chance (after the exchange on the line), restoring.
  void Stop();
  void SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  LineExchange& Exchange() { return line_.Exchange(); }
  bool Running() const { return running_; }

 private:
  void Ask(const std::string& frame, StationLink::ReplyHandler onReply);
  void Failed(StationLink::Failure failure, const std::string& reason);
  void ReadOriginal();
  void EnterManual();
  void Sample();
  void OnSample(double pv);
  void Finish(End end, const std::string& reason);
  void Restore();
  void Restored(bool ok);
  double Now() const;

  Listener& listener_;
  QElapsedTimer clock_;
  StationLink line_;
  QTimer sampleTimer_;
  Setup setup_;
  bool running_ = false;

  Phase phase_ = Phase::Checking;
  int method_ = 0;
  int firmware_ = 0;
  int period_ = 1;
  double output_ = 0;     // percent, as found
  bool changed_ = false;  // something was written that Restore must undo
  double phaseStart_ = 0;
  std::vector<double> phasePv_;
  std::vector<StepSample> settle_;  // readings of the settling phase
  Outcome outcome_;
  std::optional<End> stopWith_;  // an end asked for while an exchange is on the line
  std::string stopReason_;
};

}  // namespace vidava::tuning
