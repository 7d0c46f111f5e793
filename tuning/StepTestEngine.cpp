/*
 * Runs a step test as one chain of callbacks. Each request is sent from the previous reply's
 * handler, so only one exchange is on the line at a time. The phases run Checking, Settling,
 * Stepping, then Restoring. A sample timer drives the PV reads, and every end funnels through
 * Finish to Restore, and from there to Restored and the listener. A Stop during an exchange is
 * held in stopWith_ and applied when that exchange answers or fails.
 */
#include "tuning/StepTestEngine.h"

#include <algorithm>
#include <cmath>
#include <sstream>

#include "protocol/RegisterMap.h"
#include "serial/ISerialLink.h"
#include "tuning/Steadiness.h"

namespace vidava::tuning {

namespace {

// The control-method value written to select MANUAL. Restore writes back method_ as it was read.
constexpr int Manual = 2;

std::string Degrees(double value) {
  std::ostringstream text;
  text.precision(1);
  text << std::fixed << value;
  return text.str();
}

int Percent(double value) {
  // The value is clamped to 0..100 and rounded: 99.6 gives 100, and -3 gives 0.
  return static_cast<int>(std::lround(std::clamp(value, 0.0, 100.0)));
}

}  // namespace

StepTestEngine::StepTestEngine(ISerialLink& link, Listener& listener)
    : listener_(listener),
      line_(link, clock_, [this](StationLink::Failure failure, const std::string& reason) {
        Failed(failure, reason);
      }) {
  // Each timer tick only asks for a PV; Sample drops a tick while a reply is still awaited, so
  // slow exchanges skip readings rather than queue them.
  QObject::connect(&sampleTimer_, &QTimer::timeout, [this] { Sample(); });
}

double StepTestEngine::Now() const {
  return static_cast<double>(clock_.nsecsElapsed()) / 1e9;
}

void StepTestEngine::Start(const Setup& setup) {
  setup_ = setup;
  line_.SetAddress(setup.address);
  outcome_ = {};
  settle_.clear();
  changed_ = false;
  stopWith_.reset();
  running_ = true;
  // SentAt, Now and phaseStart_ all count from this start.
  clock_.start();
  phase_ = Phase::Checking;
  ReadOriginal();
}

void StepTestEngine::Stop() {
  // A second Stop during restoring is ignored, so putting the controller back is never cut short.
  if (!running_ || phase_ == Phase::Restoring) return;
  if (line_.AwaitingReply()) {
    stopWith_ = End::Interrupted;
  } else {
    Finish(End::Interrupted, "interrupted");
  }
}

void StepTestEngine::SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  line_.OnTrigger(Msg, TriggerHandle, Data);
}

// An answer that comes after Stop ends the test instead of going on.
void StepTestEngine::Ask(const std::string& frame, StationLink::ReplyHandler onReply) {
  line_.Ask(frame, [this, onReply = std::move(onReply)](const Reply& reply) {
    if (stopWith_ && phase_ != Phase::Restoring)
      return Finish(*std::exchange(stopWith_, std::nullopt), "interrupted");
    onReply(reply);
  });
}

void StepTestEngine::Failed(StationLink::Failure failure, const std::string& reason) {
  // A failure while restoring ends at once with restored false; the restore is not tried again.
  if (phase_ == Phase::Restoring) return Restored(false);
  // A refusal that comes while a Stop is pending ends as Interrupted rather than Refused.
  if (failure == StationLink::Failure::Refused && stopWith_)
    return Finish(*std::exchange(stopWith_, std::nullopt), "interrupted");
  Finish(EndOf<End>(failure), reason);
}

// What Restore puts back: the control method and the output (471E; the manual output register
// cannot be read, and in MANUAL the output is the manual output).
void StepTestEngine::ReadOriginal() {
  // This reads two words: the first is the write permission and the second is the firmware.
  // Nothing is written before permission is seen, so a refusal here leaves changed_ false and
  // Restore writes nothing.
  Ask(ReadRequest(setup_.address, reg::ComWrite, 2), [this](const Reply& r) {
    if (r.Word(0) == 0) return Finish(End::Refused, WritesOffReason(setup_.address));
    firmware_ = r.Word(1);
    Ask(ReadRequest(setup_.address, reg::ControlMethod, 2), [this](const Reply& r) {
      method_ = r.Word(0);
      // The period is at least 1, so the division for old firmware below never divides by zero.
      period_ = std::max<int>(r.Word(1), 1);
      Ask(ReadRequest(setup_.address, reg::OutputLevel, 1), [this](const Reply& r) {
        // Old firmware reports the output times the control period.
        output_ = IsNewFirmware(firmware_) ? r.Word(0) : double(r.Word(0)) / period_;
        Ask(ReadRequest(setup_.address, reg::KP, 3), [this](const Reply& r) {
          outcome_.pid = {r.Word(0), r.Word(1), r.Word(2)};
          EnterManual();
        });
      });
    });
  });
}

void StepTestEngine::EnterManual() {
  // This is set before the first write goes out, so even a failure of that write still leads
  // Restore to put things back.
  changed_ = true;
  // The manual output is written before the method, so it already holds FROM when MANUAL takes
  // effect.
  Ask(WriteRequest(setup_.address, reg::ManualOutput, Percent(setup_.from)), [this](const Reply&) {
    Ask(WriteRequest(setup_.address, reg::ControlMethod, Manual), [this](const Reply&) {
      phase_ = Phase::Settling;
      phaseStart_ = Now();
      phasePv_.clear();
      // The period is in milliseconds: a 0.05 s sample becomes 50 ms.
      sampleTimer_.start(static_cast<int>(setup_.sampleSeconds * 1000));
      Sample();
    });
  });
}

void StepTestEngine::Sample() {
  if (!running_ || line_.AwaitingReply()) return;
  Ask(ReadRequest(setup_.address, reg::PV, 1),
      [this](const Reply& r) { OnSample(static_cast<int16_t>(r.Word(0)) / 10.0); });
}

void StepTestEngine::OnSample(double pv) {
  // The controller reads its PV when the request arrives, not when its reply has crossed back.
  const double now = line_.SentAt();
  const bool stepping = phase_ == Phase::Stepping;
  listener_.Sampled(phase_, pv, now - phaseStart_);
  phasePv_.push_back(pv);
  (stepping ? outcome_.samples : settle_).push_back({now, stepping ? setup_.to : setup_.from, pv});
  const double side = setup_.to >= setup_.from ? 1 : -1;
  // An upward step fails once the PV is above the limit, and a downward one once it is below. With
  // 20 to 60 % and a limit of 150, a PV of 150.1 stops the test.
  if (setup_.limit && side * (pv - *setup_.limit) > 0) {
    outcome_.pvAtLimit = pv;
    return Finish(End::Limit, "the PV (" + Degrees(pv) + ") passed the limit of " +
                                  Degrees(*setup_.limit) + " degrees");
  }
  const bool steady = IsSteady(phasePv_) && (!stepping || HasAnswered(phasePv_));
  const bool late = now - phaseStart_ > setup_.maxSeconds;
  if (stepping) {
    // Running out of time after the step still counts as Done, with steady left false, so the
    // response is fitted as far as it came.
    if (!steady && !late) return;
    outcome_.steady = steady;
    return Finish(End::Done, "");
  }
  if (late && !steady)
    return Finish(End::NotSteady, "the PV did not settle at " + Degrees(setup_.from) +
                                      " % within " + Degrees(setup_.maxSeconds) + " s");
  if (!steady) return;
  // The steady window starts the record the model is fitted to.
  const size_t window = std::max<size_t>(MinWindow, phasePv_.size() / 3);
  outcome_.samples.assign(settle_.end() - static_cast<long>(std::min(window, settle_.size())),
                          settle_.end());
  // The timer stops while the step is written; it is restarted once the new output is confirmed.
  sampleTimer_.stop();
  Ask(WriteRequest(setup_.address, reg::ManualOutput, Percent(setup_.to)), [this](const Reply&) {
    phase_ = Phase::Stepping;
    phaseStart_ = Now();
    phasePv_.clear();
    // The first reading right after the step carries the new output from its own time on.
    sampleTimer_.start(static_cast<int>(setup_.sampleSeconds * 1000));
    Sample();
  });
}

void StepTestEngine::Finish(End end, const std::string& reason) {
  sampleTimer_.stop();
  outcome_.end = end;
  outcome_.reason = reason;
  Restore();
}

void StepTestEngine::Restore() {
  phase_ = Phase::Restoring;
  // If nothing was written, the test ends restored without touching the line.
  if (!changed_) return Restored(true);
  Ask(WriteRequest(setup_.address, reg::ManualOutput, Percent(output_)), [this](const Reply&) {
    Ask(WriteRequest(setup_.address, reg::ControlMethod, method_),
        [this](const Reply&) { Restored(true); });
  });
}

void StepTestEngine::Restored(bool ok) {
  outcome_.restored = ok;
  running_ = false;
  // Abandoning the exchange drops any awaited reply, so no handler runs after the listener hears
  // the end.
  line_.Abandon();
  listener_.Ended(outcome_);
}

}  // namespace vidava::tuning
