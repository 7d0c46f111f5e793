#include "recording/SamplingEngine.h"

#include <algorithm>
#include <utility>

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "serial/ISerialLink.h"

namespace vidava::recorder {
namespace {

constexpr int SampleWords = 2;  // PV and SV
constexpr int SampleBytes = 4;

int SignedWord(uint16_t word) {
  return static_cast<int16_t>(word);
}

}  // namespace

SamplingEngine::SamplingEngine(ISerialLink& link, Listener& listener)
    : exchange_(link, RecReplyTimeoutTicks), listener_(listener) {}

bool SamplingEngine::Start(const PerTrace<int>& addresses) {
  address_ = addresses;
  address_[0] = 0;
  failures_ = {};
  probe_ = {};
  lampsWanted_ = {};
  readingLamps_ = false;
  RestartCycle();
  running_ = askedSlot_ != 0;
  return running_;
}

void SamplingEngine::Stop() {
  running_ = false;
  exchange_.Abandon();
}

void SamplingEngine::RestartCycle() {
  askedSlot_ = FirstUsedSlot();
}

int SamplingEngine::FirstUsedSlot() const {
  return NextUsedSlot(0);
}

int SamplingEngine::NextUsedSlot(int after) const {
  for (int n = after + 1; n <= TraceSlots; ++n) {
    if (address_[n] != 0 || probe_[n] != 0) return n;
  }
  return 0;
}

void SamplingEngine::ProbeSlot(int slot, int address) {
  if (slot < 1 || slot > TraceSlots || address_[slot] != 0) return;
  probe_[slot] = address;
  // Between cycles the next one starts at the first slot, which may be this one now.
  if (!exchange_.AwaitingReply()) RestartCycle();
}

int SamplingEngine::AskedAddress() const {
  const int slot = askedSlot_;
  return address_[slot] != 0 ? address_[slot] : probe_[slot];
}

void SamplingEngine::AskStatusLamps(int slot) {
  if (slot >= 1 && slot <= TraceSlots) lampsWanted_[slot] = true;
}

void SamplingEngine::Ask(int firstRegister, int words) {
  heardNoise_ = false;
  try {
    exchange_.Send(ReadRequest(AskedAddress(), firstRegister, words));
  } catch (const SerialError& error) {
    readingLamps_ = false;
    listener_.LinkFailed(error.what());
  }
}

void SamplingEngine::SendSampleRequest() {
  readingLamps_ = false;
  Ask(reg::PV, SampleWords);
}

void SamplingEngine::ReadStatusLamps() {
  readingLamps_ = true;
  Ask(reg::StatusLamps, 1);
}

// Whatever the answer, the cycle goes on with the next slot.
void SamplingEngine::LampsAnswered(std::optional<uint16_t> lamps) {
  readingLamps_ = false;
  listener_.StatusLampsRead(askedSlot_, lamps);
  ContinueAfter(askedSlot_);
}

void SamplingEngine::SampleTick() {
  if (running_ && !exchange_.AwaitingReply()) SendSampleRequest();
}

// Nothing is asked between cycles: what arrives then (a reply that came too late, noise) is
// read and dropped by the exchange, so it is neither taken as a sample nor charged to the next
// controller.
void SamplingEngine::SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  switch (exchange_.OnTrigger(Msg, TriggerHandle, Data)) {
    case LineExchange::Event::Line:
      return ReceiveLine();
    case LineExchange::Event::TimedOut:
      return ReplyTimedOut();
    case LineExchange::Event::None:
    case LineExchange::Event::Chars:
      return;
  }
}

void SamplingEngine::ReceiveLine() {
  // Line noise before the ':' (common on RS-485 buses) leaves the reply after it intact.
  const Reply reply = ParseReply(ReplyStart(exchange_.RxBuffer()));
  // Noise or another station's line (the late reply of the controller asked before, say) is
  // not the answer: it is dropped and the wait goes on, so the reply time-out decides.
  if (running_ && (!reply.hasColon || reply.address != AskedAddress())) {
    exchange_.WaitOn();
    heardNoise_ = true;
    return;
  }
  exchange_.Finish();
  if (running_) HandleReply(reply);
}

// The exchange has been cancelled; an expiry already on its way when the reply came is no
// time-out.
void SamplingEngine::ReplyTimedOut() {
  if (!running_) return;
  if (readingLamps_) return LampsAnswered(std::nullopt);
  CountFailure(heardNoise_ ? Failure::Noise : Failure::Silent);
}

// A reply of the station asked.
void SamplingEngine::HandleReply(const Reply& reply) {
  if (readingLamps_) {
    const bool good = reply.function == FunctionRead && reply.valid && reply.byteCount == 2;
    return LampsAnswered(good ? std::optional<uint16_t>(reply.Word(0)) : std::nullopt);
  }
  // A wrong function (an exception reply among them), a bad checksum, or a reply shorter than
  // its count or with another count than PV and SV need: asked again at once.
  if (reply.function != FunctionRead || !reply.valid || reply.byteCount != SampleBytes)
    return CountFailure(Failure::BadReply);

  if (probe_[askedSlot_] != 0) {
    address_[askedSlot_] = std::exchange(probe_[askedSlot_], 0);
    listener_.SlotRejoined(askedSlot_);
  }
  failures_[askedSlot_] = 0;
  const int pv = SignedWord(reply.Word(0));
  listener_.SampleRead(askedSlot_, pv, SignedWord(reply.Word(1)));
  if (std::exchange(lampsWanted_[askedSlot_], false) && running_) return ReadStatusLamps();
  ContinueAfter(askedSlot_);
}

// Time-outs and bad replies count together, so a controller that answers only garbage is
// dropped like a silent one instead of holding up the other slots for ever.
void SamplingEngine::CountFailure(Failure failure) {
  lastFailure_ = failure;
  // A probe is one attempt: the dropped slot stays out and the cycle goes on.
  if (probe_[askedSlot_] != 0) {
    probe_[askedSlot_] = 0;
    return ContinueAfter(askedSlot_);
  }
  if (++failures_[askedSlot_] > MaxSlotFailures) return DropController(askedSlot_);
  if (!exchange_.AwaitingReply()) SendSampleRequest();
}

void SamplingEngine::DropController(int slot) {
  const int address = address_[slot];
  for (int n = 1; n <= TraceSlots; ++n) {
    if (address_[n] != address) continue;
    address_[n] = 0;
    listener_.SlotDropped(n);
  }
  // Pending probes do not keep a recording going: it needs a station in use.
  if (std::none_of(address_.begin() + 1, address_.end(),
                   [](int address) { return address != 0; })) {
    listener_.NothingLeft();
  } else {
    ContinueAfter(slot);
  }
  listener_.ControllerLost();
}

// The next slot of the cycle is asked at once; after the last one the cycle is complete (also
// when the last one was just dropped or failed its probe).
void SamplingEngine::ContinueAfter(int slot) {
  const int next = NextUsedSlot(slot);
  if (next == 0) return CompleteCycle();
  askedSlot_ = next;
  if (!exchange_.AwaitingReply()) SendSampleRequest();
}

// The next tick starts the next cycle.
void SamplingEngine::CompleteCycle() {
  RestartCycle();
  listener_.CycleCompleted();
}

}  // namespace vidava::recorder
