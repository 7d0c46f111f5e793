// The Recorder's reply handling: the sampling engine on a scripted line, fed replies, noise,
// time-outs and ticks. Whatever arrives, one well-formed read request at a time goes out to a
// slot in use, a sample is taken only from a valid reply of the station asked, a controller is
// dropped exactly when it has failed four exchanges in a row, and a cycle completes only when
// every slot still in use has answered.
//
// Input: the first byte chooses the slots in use (bit n-1: slot n), the second gives slots the
// address of the slot before them (bit n-1: slot n shares, else it has address n); then events:
// 0xFF the reply time-out (only while it is armed, as the real line has it), 0xFE a sample tick,
// 0xFD a correct answer to the request in flight (its two words from the next bytes); any other
// bytes arrive on the line, in batches that end after a line feed.
#include <set>
#include <vector>

#include "fuzz/FuzzCheck.h"
#include "protocol/Frame.h"
#include "recording/SamplingEngine.h"
#include "sim/RequestFrame.h"
#include "tests/support/ScriptedLink.h"

using namespace vidava;
using namespace vidava::recorder;

namespace {

constexpr uint8_t TimeOutEvent = 0xFF;
constexpr uint8_t TickEvent = 0xFE;
constexpr uint8_t AnswerEvent = 0xFD;
constexpr size_t RequestLength = 17;

// What the engine tells its window, kept for the checks.
struct Listener : SamplingEngine::Listener {
  SamplingEngine* engine = nullptr;
  struct Sample {
    int slot, pv, sv;
  };
  std::vector<Sample> samples;
  std::vector<int> dropped;
  int cycles = 0;
  int lost = 0;

  void SampleRead(int slot, int pv, int sv) override { samples.push_back({slot, pv, sv}); }
  void CycleCompleted() override { ++cycles; }
  void SlotDropped(int slot) override { dropped.push_back(slot); }
  void NothingLeft() override { engine->Stop(); }
  void ControllerLost() override { ++lost; }
  // The scripted link never fails; a failure ends the recording as in the window.
  void LinkFailed(const std::string&) override { engine->Stop(); }
  void Clear() {
    samples.clear();
    dropped.clear();
    cycles = lost = 0;
  }
};

struct Bench {
  testing::ScriptedLink link;
  Listener listener;
  SamplingEngine engine{link, listener};
  std::set<int> answered;    // slots that gave a sample in this cycle
  PerTrace<int> failures{};  // failed exchanges in a row, counted here on their own

  Bench() {
    listener.engine = &engine;
    link.SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t count) {
      engine.SerialLink1Trigger(msg, handle, count);
    });
    link.SetOpen(true);
    engine.Exchange().PortOpened();
  }

  // A fresh recording of the slots the input chooses. The bench lives across inputs, which
  // keeps the target fast.
  void Start(const uint8_t* data) {
    engine.Stop();
    link.SetTimerState(engine.Exchange().TimeoutTrigger(), 0, false);
    link.DiscardInput();
    link.written.clear();
    answered.clear();
    failures = {};
    PerTrace<int> addresses{};
    for (int n = 1; n <= TraceSlots; ++n) {
      const bool used = data[0] & (1 << (n - 1));
      const bool shares = n > 1 && (data[1] & (1 << (n - 1))) && addresses[n - 1] != 0;
      addresses[n] = !used ? 0 : shares ? addresses[n - 1] : n;
    }
    if (engine.Start(addresses)) engine.SendSampleRequest();
  }
};

// The station asked now.
int AskedAddress(const SamplingEngine& e) {
  return e.Addresses()[e.AskedSlot()];
}

void CheckState(const SamplingEngine& e) {
  FUZZ_REQUIRE(e.Exchange().RxBuffer().size() <= MaxReplyChars);
  if (!e.Running()) return;
  FUZZ_REQUIRE(e.AskedSlot() >= 1 && e.AskedSlot() <= TraceSlots && AskedAddress(e) != 0);
  for (int n = 1; n <= TraceSlots; ++n)
    FUZZ_REQUIRE(e.Addresses()[n] == 0 || e.Failures(n) <= MaxSlotFailures);
}

// At most one frame per event, and each the PV and SV read of the slot now asked.
void CheckSent(const Bench& b, size_t before) {
  const SamplingEngine& e = b.engine;
  const LineExchange& x = e.Exchange();
  FUZZ_REQUIRE(b.link.written.size() <= before + 1);
  if (b.link.written.size() == before) return;
  const std::string& frame = b.link.written.back();
  FUZZ_REQUIRE(frame.size() == RequestLength);
  const auto request = sim::ParseRequest(frame);
  FUZZ_REQUIRE(request.has_value() && request->function == FunctionRead);
  FUZZ_REQUIRE(request->body == std::vector<uint8_t>({0x47, 0x00, 0x00, 0x02}));
  FUZZ_REQUIRE(e.Running() && request->address == AskedAddress(e));
  FUZZ_REQUIRE(frame == x.TxFrame() && x.AwaitingReply());
}

// A sample comes only from a valid two-word read reply of the station asked, for the slot
// asked, with the reply's values.
void CheckSample(const Listener::Sample& sample, const std::string& line, int slotAsked,
                 int addressAsked) {
  FUZZ_REQUIRE(sample.slot == slotAsked);
  const Reply r = ParseReply(ReplyStart(line.substr(0, MaxReplyChars)));
  FUZZ_REQUIRE(r.hasColon && r.valid && r.address == addressAsked);
  FUZZ_REQUIRE(r.function == FunctionRead && r.byteCount == 4 && r.WordCount() == 2);
  FUZZ_REQUIRE(sample.pv == static_cast<int16_t>(r.Word(0)));
  FUZZ_REQUIRE(sample.sv == static_cast<int16_t>(r.Word(1)));
}

std::string AnswerInFlight(const SamplingEngine& e, const uint8_t*& at, const uint8_t* end,
                           std::vector<uint16_t>& words) {
  words.clear();
  for (int i = 0; i < 2; ++i) {
    uint16_t w = 0;
    for (int k = 0; k < 2; ++k) w = static_cast<uint16_t>(w << 8 | (at < end ? *at++ : 0));
    words.push_back(w);
  }
  return sim::ReadReply(AskedAddress(e), words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  static Bench b;
  b.Start(data);
  const SamplingEngine& e = b.engine;
  const LineExchange& x = e.Exchange();
  const uint8_t* at = data + 2;
  const uint8_t* const end = data + size;
  while (at < end && e.Running()) {
    const std::string rxBefore = x.RxBuffer();
    const int slotAsked = e.AskedSlot();
    const int addressAsked = AskedAddress(e);
    const bool awaiting = x.AwaitingReply();
    const bool timerArmed = b.link.TimerActive(x.TimeoutTrigger());
    const PerTrace<int> addressesBefore = e.Addresses();
    const size_t sentBefore = b.link.written.size();
    b.listener.Clear();
    std::string line;  // what arrived on the line in this event
    std::vector<uint16_t> answer;
    const uint8_t event = *at++;
    switch (event) {
      case TimeOutEvent:
        if (timerArmed) b.link.FireTimer(x.TimeoutTrigger());
        break;
      case TickEvent:
        b.engine.SampleTick();
        break;
      case AnswerEvent:
        line = AnswerInFlight(e, at, end, answer);
        break;
      default:
        line.assign(1, static_cast<char>(event));
        while (at < end && line.back() != '\n' && *at < AnswerEvent)
          line += static_cast<char>(*at++);
        break;
    }
    if (!line.empty()) b.link.Deliver(line);

    CheckState(e);
    CheckSent(b, sentBefore);
    const Listener& l = b.listener;
    const bool sent = b.link.written.size() > sentBefore;
    const bool lineEnded = !line.empty() && line.back() == '\n';
    if (event == TickEvent && awaiting) FUZZ_REQUIRE(!sent);
    // Nothing is asked between cycles, so nothing that arrives then is taken or charged.
    if ((event != TickEvent && !awaiting) || (!line.empty() && !lineEnded))
      FUZZ_REQUIRE(!sent && l.samples.empty() && l.dropped.empty());
    FUZZ_REQUIRE(l.samples.size() <= 1);
    if (!l.samples.empty()) CheckSample(l.samples[0], rxBefore + line, slotAsked, addressAsked);
    if (event == AnswerEvent && awaiting && rxBefore.empty()) {
      FUZZ_REQUIRE(l.samples.size() == 1);
      FUZZ_REQUIRE(l.samples[0].pv == static_cast<int16_t>(answer[0]));
    }

    // Failed exchanges in a row: the fourth drops every slot of that station, and only then.
    const bool exchangeEnded =
        awaiting && event != TickEvent && (sent || !x.AwaitingReply() || !e.Running());
    if (event == TimeOutEvent && awaiting) FUZZ_REQUIRE(exchangeEnded);
    // Noise or another station's line is not the answer: the wait goes on.
    if (lineEnded && awaiting) {
      const Reply r = ParseReply(ReplyStart((rxBefore + line).substr(0, MaxReplyChars)));
      if (!r.hasColon || r.address != addressAsked)
        FUZZ_REQUIRE(!exchangeEnded && x.RxBuffer().empty());
    }
    if (!l.samples.empty()) {
      b.failures[slotAsked] = 0;
    } else if (exchangeEnded) {
      ++b.failures[slotAsked];
    }
    if (b.failures[slotAsked] > MaxSlotFailures) {
      std::vector<int> ofStation;
      for (int n = 1; n <= TraceSlots; ++n)
        if (addressesBefore[n] == addressAsked) ofStation.push_back(n);
      FUZZ_REQUIRE(l.dropped == ofStation && l.lost == 1);
      for (const int n : ofStation) FUZZ_REQUIRE(e.Addresses()[n] == 0);
    } else {
      FUZZ_REQUIRE(l.dropped.empty() && l.lost == 0);
    }
    for (const int n : l.dropped) b.failures[n] = 0;

    // A cycle completes only when every slot still in use has given its sample.
    for (const auto& sample : l.samples) b.answered.insert(sample.slot);
    FUZZ_REQUIRE(l.cycles <= 1);
    if (l.cycles == 1) {
      for (int n = 1; n <= TraceSlots; ++n)
        if (e.Addresses()[n] != 0) FUZZ_REQUIRE(b.answered.count(n) == 1);
      b.answered.clear();
      FUZZ_REQUIRE(!x.AwaitingReply() && e.AskedSlot() == e.FirstUsedSlot());
    }
  }
  return 0;
}
