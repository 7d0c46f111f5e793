/*
 * Runs a set-value step test on one station as a chain of asynchronous requests, each sent from
 * the previous reply's handler. It reads the write-enable word, the control method and SV, takes
 * one PV/SV pair, switches to PID if needed, writes the stepped SV, then samples on a timer until
 * the PV is steady or time is up. Every end, whether done, refused, stopped or failed, passes
 * through Finish, which analyses the record and starts Restore. Restored then reports to the
 * listener once. restoring_ and stopAsked_ decide how replies and failures are treated during the
 * undo.
 */
#include "tuning/VerifyEngine.h"

#include <algorithm>
#include <cmath>

#include "protocol/RegisterMap.h"
#include "tuning/Steadiness.h"

namespace vidava::tuning {

namespace {

// The control-method word written to enter PID; a station found with this word needs no method
// write.
constexpr int Pid = 0;

}  // namespace

VerifyEngine::VerifyEngine(ISerialLink& link, Listener& listener)
    : listener_(listener),
      line_(link, clock_, [this](StationLink::Failure failure, const std::string& reason) {
        Failed(failure, reason);
      }) {
  QObject::connect(&sampleTimer_, &QTimer::timeout, [this] { Sample(); });
}

void VerifyEngine::Start(const Setup& setup) {
  setup_ = setup;
  line_.SetAddress(setup.address);
  // Start resets all per-run state, so one engine can run several tests in turn.
  outcome_ = {};
  outcome_.sampleSeconds = setup.sampleSeconds;
  stepPv_.clear();
  changedMethod_ = changedSv_ = false;
  restoring_ = stopAsked_ = false;
  running_ = true;
  clock_.start();
  ReadOriginal();
}

void VerifyEngine::Stop() {
  if (!running_ || restoring_) return;
  // With a reply outstanding the stop is deferred: Ask's wrapper or Failed ends the run when that
  // reply or failure arrives. This way Restore never sends while a request is in flight.
  if (line_.AwaitingReply()) {
    stopAsked_ = true;
  } else {
    Finish(End::Interrupted, "interrupted");
  }
}

void VerifyEngine::SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  line_.OnTrigger(Msg, TriggerHandle, Data);
}

void VerifyEngine::Ask(const std::string& frame, StationLink::ReplyHandler onReply) {
  line_.Ask(frame, [this, onReply = std::move(onReply)](const Reply& reply) {
    // A stop asked while waiting turns the next reply into the end of the run instead of the next
    // step. While restoring, replies always pass through so the undo can complete.
    if (stopAsked_ && !restoring_) return Finish(End::Interrupted, "interrupted");
    onReply(reply);
  });
}

void VerifyEngine::Failed(StationLink::Failure failure, const std::string& reason) {
  // A failure during the undo reports restored as false at once; no further undo writes are tried.
  if (restoring_) return Restored(false);
  if (stopAsked_) return Finish(End::Interrupted, "interrupted");
  Finish(EndOf<End>(failure), reason);
}

void VerifyEngine::ReadOriginal() {
  Ask(ReadRequest(setup_.address, reg::ComWrite, 1), [this](const Reply& r) {
    // A write-enable word of 0 refuses the test before anything changed, so Restore finds both
    // changed flags false and has nothing to write.
    if (r.Word(0) == 0) return Finish(End::Refused, WritesOffReason(setup_.address));
    Ask(ReadRequest(setup_.address, reg::ControlMethod, 1), [this](const Reply& r) {
      method_ = r.Word(0);
      Ask(ReadRequest(setup_.address, reg::SV, 1), [this](const Reply& r) {
        // SV is read as a signed 16-bit word in tenths, so 0xFFF6 is -10, that is -1.0 degree.
        sv_ = static_cast<int16_t>(r.Word(0));
        EnterPid();
      });
    });
  });
}

void VerifyEngine::EnterPid() {
  const auto step = [this] {
    // changedSv_ is set before the write, so a failure or stop during it still makes Restore write
    // the old SV back.
    changedSv_ = true;
    // The step is added in tenths: from 25.0 degrees (250), a 5-degree step writes 300.
    const int target = sv_ + static_cast<int>(std::lround(setup_.stepDegrees * 10));
    Ask(WriteRequest(setup_.address, reg::SV, target), [this](const Reply&) {
      // Elapsed times count from when the SV write was sent, not from its reply.
      stepAt_ = line_.SentAt();
      sampleTimer_.start(static_cast<int>(setup_.sampleSeconds * 1000));
      Sample();
    });
  };
  // One line at the old set value first, so the record shows the step as a recording would.
  Ask(ReadRequest(setup_.address, reg::PV, 2), [this, step](const Reply& r) {
    outcome_.pv.push_back(static_cast<int16_t>(r.Word(0)));
    outcome_.sv.push_back(static_cast<int16_t>(r.Word(1)));
    // This pre-step pair is reported at elapsed 0 and stays out of stepPv_, which holds only
    // readings taken after the step.
    listener_.Sampled(outcome_.pv.back() / 10.0, outcome_.sv.back() / 10.0, 0);
    if (method_ == Pid) return step();
    // Set before the write for the same reason as changedSv_.
    changedMethod_ = true;
    Ask(WriteRequest(setup_.address, reg::ControlMethod, Pid), [step](const Reply&) { step(); });
  });
}

void VerifyEngine::Sample() {
  // The timer can fire while a request still waits; that tick is skipped rather than queueing a
  // second request.
  if (!running_ || restoring_ || line_.AwaitingReply()) return;
  Ask(ReadRequest(setup_.address, reg::PV, 2), [this](const Reply& r) {
    OnSample(static_cast<int16_t>(r.Word(0)), static_cast<int16_t>(r.Word(1)));
  });
}

void VerifyEngine::OnSample(int pv, int sv) {
  const double elapsed = line_.SentAt() - stepAt_;
  outcome_.pv.push_back(pv);
  outcome_.sv.push_back(sv);
  stepPv_.push_back(pv / 10.0);
  listener_.Sampled(pv / 10.0, sv / 10.0, elapsed);
  // A PV that starts near the new set value need not move to have answered.
  const double band = std::max(SettleDegrees, SettleShare * std::abs(setup_.stepDegrees));
  const bool atTarget = std::abs(pv - sv) <= band * 10;
  const bool steady = IsSteady(stepPv_) && (HasAnswered(stepPv_) || atTarget);
  // The run continues until the PV is steady or elapsed passes maxSeconds; whether it was steady
  // is recorded either way.
  if (!steady && elapsed <= setup_.maxSeconds) return;
  outcome_.steady = steady;
  Finish(End::Done, "");
}

void VerifyEngine::Finish(End end, const std::string& reason) {
  sampleTimer_.stop();
  outcome_.end = end;
  outcome_.reason = reason;
  // The record begins with the pre-step pair, so the first analysed step is the test's own.
  // metrics stays empty when no step is found, for example after a refusal.
  const std::vector<StepMetrics> steps =
      AnalyseSteps(outcome_.pv, outcome_.sv, outcome_.sampleSeconds);
  if (!steps.empty()) outcome_.metrics = steps.front();
  Restore();
}

// The set value first: back in the method found, the loop must not chase the step's.
void VerifyEngine::Restore() {
  // With restoring_ set, Stop, Sample and Ask's stop check leave the undo alone.
  restoring_ = true;
  const auto method = [this] {
    if (!changedMethod_) return Restored(true);
    Ask(WriteRequest(setup_.address, reg::ControlMethod, method_),
        [this](const Reply&) { Restored(true); });
  };
  // Each undo write is sent only if that value was changed; with nothing changed, Restored(true)
  // follows at once.
  if (!changedSv_) return method();
  Ask(WriteRequest(setup_.address, reg::SV, sv_), [method](const Reply&) { method(); });
}

void VerifyEngine::Restored(bool ok) {
  outcome_.restored = ok;
  // running_ is cleared before the listener is called, so Running() is already false inside Ended.
  running_ = false;
  line_.Abandon();
  listener_.Ended(outcome_);
}

}  // namespace vidava::tuning
