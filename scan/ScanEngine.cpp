/*
 * Scans a serial bus for controllers by reading the firmware, input type and PV registers of each
 * address, one request at a time, at each line setting in turn. Start resets the state and sends
 * the first request. Each port event goes to SerialLink1Trigger, which turns a finished line or a
 * time-out into a classified answer for Take. Take either sends the next register or calls
 * Advance, which moves on to the next address through AskCurrent. The listener hears progress,
 * each find and each unreadable reply, and a send or setting error stops the scan.
 */
#include "scan/ScanEngine.h"

#include <algorithm>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "scan/ScanPlan.h"
#include "scan/ScanReply.h"
#include "serial/ISerialLink.h"

namespace vidava::scan {

namespace {

// Reads a 16-bit register word as a signed value for the PV, so 0xFFFE gives -2.
int Signed(int word) {
  return word > 0x8000 ? word - 0x10000 : word;
}

}  // namespace

ScanEngine::ScanEngine(ISerialLink& link, Listener& listener)
    : link_(link), listener_(listener), exchange_(link, 2) {}

void ScanEngine::Start(const std::vector<int>& addresses, const std::vector<LineChoice>& settings) {
  addresses_ = addresses;
  settings_ = settings;
  found_.clear();
  unreadable_.clear();
  setting_ = 0;
  next_ = 0;
  done_ = 0;
  // An empty address or setting list finishes at once, without sending anything.
  running_ = !addresses_.empty() && !settings_.empty();
  if (!running_) return listener_.ScanFinished();
  exchange_.SetTimeoutTicks(ScanTimeoutTicks(settings_.front()));
  AskCurrent();
}

void ScanEngine::Stop() {
  exchange_.Abandon();
  running_ = false;
}

// An address unreadable at one setting but found at a later one is left out, and one unreadable at
// several settings appears once.
std::vector<int> ScanEngine::Unreadable() const {
  std::vector<int> list;
  for (int a : unreadable_) {
    if (!IsFound(a) && std::find(list.begin(), list.end(), a) == list.end()) list.push_back(a);
  }
  std::sort(list.begin(), list.end());
  return list;
}

bool ScanEngine::IsFound(int address) const {
  return std::any_of(found_.begin(), found_.end(),
                     [address](const FoundController& f) { return f.address == address; });
}

// Asks the next address not found yet at the current setting, moving on to the next setting
// when this one is through, and finishing after the last.
void ScanEngine::AskCurrent() {
  // For example, 32 addresses at 3 settings give 96; done_ also counts addresses skipped as found,
  // so progress still reaches the total.
  const int total = static_cast<int>(addresses_.size() * settings_.size());
  while (running_) {
    if (next_ == addresses_.size()) {
      next_ = 0;
      if (++setting_ == settings_.size()) {
        running_ = false;
        listener_.Progress(total, total);
        return listener_.ScanFinished();
      }
      UseSetting();
      // UseSetting clears running_ when the new setting cannot be applied, and it has already told
      // the listener.
      if (!running_) return;
    }
    if (!IsFound(addresses_[next_])) break;
    ++next_;
    listener_.Progress(++done_, total);
  }
  if (!running_) return;
  // A fresh record for each address, so nothing read from the previous address carries over; Take
  // fills in the rest step by step.
  asking_ = FoundController{addresses_[next_], settings_[setting_]};
  step_ = Step::Firmware;
  Send(reg::Firmware);
}

void ScanEngine::UseSetting() {
  try {
    ApplyLineChoice(link_, settings_[setting_]);
  } catch (const SerialError& error) {
    running_ = false;
    return listener_.LinkFailed(error.what());
  }
  exchange_.SetTimeoutTicks(ScanTimeoutTicks(settings_[setting_]));
}

void ScanEngine::Send(int reg) {
  try {
    exchange_.Send(ReadRequest(asking_.address, reg, 1));
  } catch (const SerialError& error) {
    running_ = false;
    listener_.LinkFailed(error.what());
  }
}

void ScanEngine::SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  // Read before the time-out's cancel drops it: a partial line is an answer too.
  const std::string received = Msg == MsgTriggerAvail ? std::string() : exchange_.RxBuffer();
  switch (exchange_.OnTrigger(Msg, TriggerHandle, Data)) {
    case LineExchange::Event::Line: {
      if (!running_) return;
      const Classified answer = ClassifyLine(exchange_.RxBuffer(), asking_.address);
      exchange_.Finish();
      return Take(answer);
    }
    case LineExchange::Event::TimedOut:
      // The stamp read before OnTrigger is used here, so a reply cut off by the time-out is
      // classified by what did arrive.
      if (running_) Take(ClassifyTimeout(received));
      return;
    case LineExchange::Event::None:
    case LineExchange::Event::Chars:
      return;
  }
}

void ScanEngine::Take(const Classified& answer) {
  if (answer.answer == Answer::Unreadable) {
    unreadable_.push_back(asking_.address);
    listener_.AddressUnreadable(asking_.address, asking_.line);
    return Advance();
  }
  if (answer.answer == Answer::Silent) {
    // One that answered its firmware word and then nothing is there, but unreadable.
    if (step_ != Step::Firmware) {
      unreadable_.push_back(asking_.address);
      listener_.AddressUnreadable(asking_.address, asking_.line);
    }
    return Advance();
  }
  switch (step_) {
    case Step::Firmware:
      asking_.firmware = answer.word;
      step_ = Step::InputType;
      return Send(reg::InputType);
    case Step::InputType:
      asking_.inputType = answer.word;
      step_ = Step::PV;
      return Send(reg::PV);
    case Step::PV:
      asking_.pv = Signed(answer.word);
      // Only a PV answer completes a find; an address that goes silent after its firmware word is
      // recorded as unreadable instead.
      found_.push_back(asking_);
      listener_.ControllerFound(asking_);
      return Advance();
  }
}

void ScanEngine::Advance() {
  ++next_;
  // Counted whether the address was found, unreadable or silent, so each address at each setting
  // adds exactly one step.
  listener_.Progress(++done_, static_cast<int>(addresses_.size() * settings_.size()));
  AskCurrent();
}

}  // namespace vidava::scan
