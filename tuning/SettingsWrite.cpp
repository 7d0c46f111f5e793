/*
 * Writes items one by one through a StationLink. Each accepted echo's callback advances next_ and
 * sends the next item. A failure reported by the link turns the run into a restore that rewrites
 * former values from the last changed item back to the first. End reports the outcome to the
 * listener.
 */
#include "tuning/SettingsWrite.h"

namespace vidava::tuning {

SettingsWrite::SettingsWrite(ISerialLink& link, Listener& listener)
    : listener_(listener),
      line_(
          link, clock_,
          [this](StationLink::Failure failure, const std::string& reason) {
            Failed(failure, reason);
          },
          StationLink::DifferingEcho::Report) {}

void SettingsWrite::Start(int address, const std::vector<Item>& items) {
  line_.SetAddress(address);
  items_ = items;
  // Counters and outcome are reset so that a second Start carries nothing over from the previous
  // one.
  next_ = changed_ = 0;
  outcome_ = {};
  restoring_ = false;
  running_ = true;
  clock_.start();
  WriteNext();
}

void SettingsWrite::SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  line_.OnTrigger(Msg, TriggerHandle, Data);
}

void SettingsWrite::WriteNext() {
  if (next_ == items_.size()) {
    outcome_.done = true;
    return End();
  }
  const Item& item = items_[next_];
  // The item in flight already counts as changed, since a write without a clean echo may still
  // have taken effect.
  changed_ = next_ + 1;
  line_.Ask(WriteRequest(line_.Address(), item.reg, item.value), [this](const Reply&) {
    ++next_;
    WriteNext();
  });
}

void SettingsWrite::Failed(StationLink::Failure failure, const std::string& reason) {
  // A failure while restoring ends at once; registers not yet restored keep their new values.
  if (restoring_) {
    outcome_.restored = false;
    return End();
  }
  // A refused write changed nothing; an echo that differs, or none, may have.
  if (failure == StationLink::Failure::Refused) changed_ = next_;
  outcome_.reason = items_[next_].name + ": " + reason;
  restoring_ = true;
  RestoreNext();
}

// Backwards, so the registers are put back in the reverse order of their writes.
void SettingsWrite::RestoreNext() {
  if (changed_ == 0) return End();
  const Item& item = items_[--changed_];
  line_.Ask(WriteRequest(line_.Address(), item.reg, item.former),
            [this](const Reply&) { RestoreNext(); });
}

void SettingsWrite::End() {
  running_ = false;
  // The line is abandoned before the listener is told.
  line_.Abandon();
  listener_.Ended(outcome_);
}

}  // namespace vidava::tuning
