// The Monitor's reply handling: the real window on a scripted line, fed replies, noise and
// time-outs. Whatever arrives, one well-formed request at a time goes out, the poll position
// stays on the schedule, and a slot's values change only by a valid reply of the station asked.
//
// Input: the first byte chooses the connected slots (bit n-1: slot n, at address n); then
// events: 0xFF the reply time-out, 0xFE a Timer1 tick, 0xFD a correct answer to the request in
// flight (its words from the next bytes), 0xFC + a byte: Connect or Cancel of a slot; any other
// bytes arrive on the line, in batches that end after a line feed.
#include <QApplication>
#include <QSpinBox>
#include <memory>

#include "fuzz/FuzzCheck.h"
#include "monitor/VQRMON.h"
#include "protocol/Frame.h"
#include "sim/RequestFrame.h"
#include "tests/support/ScriptedDialogs.h"
#include "tests/support/ScriptedLink.h"

using namespace vidava;
using namespace vidava::monitor;

namespace {

constexpr uint8_t TimeOutEvent = 0xFF;
constexpr uint8_t TickEvent = 0xFE;
constexpr uint8_t AnswerEvent = 0xFD;
constexpr uint8_t ConnectEvent = 0xFC;

struct Bench {
  testing::ScriptedDialogs dialogs;
  testing::FixedLineSettings settings;
  testing::ScriptedLink* link = nullptr;
  std::unique_ptr<TVQR2> window;

  Bench() {
    auto owned = std::make_unique<testing::ScriptedLink>();
    link = owned.get();
    window = std::make_unique<TVQR2>(settings, std::move(owned));
    // What showing the window does, without putting it on the screen: a hidden window's
    // controls take their texts without repainting, which keeps the target fast.
    window->FormShow();
  }
};

Bench& TheBench() {
  static int argc = 1;
  static char name[] = "fuzz_monitor";
  static char* argv[] = {name, nullptr};
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static QApplication app(argc, argv);
  static Bench bench;
  return bench;
}

// Every slot cancelled and the engine's state as a fresh window has it, so that an input
// always does the same.
void Restart(Bench& b) {
  TVQR2& w = *b.window;
  for (int n = 1; n <= SlotCount; ++n) w.CancelSlot(n);
  w.ResetMonitor();
  b.link->DiscardInput();
  b.link->written.clear();
}

void ToggleSlot(TVQR2& w, int slot) {
  if (w.Engine().Connected(slot)) return w.RunStopBtClick(slot + SlotCount);
  w.ComAddr[slot]->setValue(slot);
  w.RunStopBtClick(slot);
}

// What a slot shows and keeps from the replies of poll phases 0 to 3.
struct SlotValues {
  PerSlot<int> firmware{}, autoTune{}, divisor{}, pv{}, sv{};
  PerSlot<bool> writeAllowed{}, decimal{};

  explicit SlotValues(const PollEngine& e) {
    for (int n = 1; n <= SlotCount; ++n) {
      firmware[n] = e.FirmwareWord(n);
      autoTune[n] = e.AutoTuneState(n);
      divisor[n] = e.OutputDivisor(n);
      pv[n] = e.PV(n);
      sv[n] = e.SV(n);
      writeAllowed[n] = e.WriteAllowed(n);
      decimal[n] = e.HasDecimal(n);
    }
  }
  bool operator==(const SlotValues&) const = default;
};

void CheckSchedule(const PollEngine& s, const LineExchange& x) {
  const PollPosition& at = s.Position();
  FUZZ_REQUIRE(at.slot >= 1 && at.slot <= SlotCount);
  FUZZ_REQUIRE(s.SelectedSlot() >= 1 && s.SelectedSlot() <= SlotCount);
  FUZZ_REQUIRE(at.phase >= 0 && at.phase < PhaseCount);
  FUZZ_REQUIRE(at.identStep == 0 || at.identStep == 1);
  int connected = 0;
  for (int n = 1; n <= SlotCount; ++n) connected += s.Connected(n) ? 1 : 0;
  FUZZ_REQUIRE(s.ConnectedCount() == connected);
  FUZZ_REQUIRE(x.RxBuffer().size() <= MaxReplyChars);
}

// At most one frame per event, and each a request a controller takes.
void CheckSent(const testing::ScriptedLink& link, size_t before, const PollEngine& s,
               const LineExchange& x) {
  FUZZ_REQUIRE(link.written.size() <= before + 1);
  if (link.written.size() == before) return;
  const std::string& frame = link.written.back();
  FUZZ_REQUIRE(frame.size() == RequestLength);
  const auto request = sim::ParseRequest(frame);
  FUZZ_REQUIRE(request.has_value());
  FUZZ_REQUIRE(request->address == s.InFlight().address);
  FUZZ_REQUIRE(frame == x.TxFrame() && x.AwaitingReply());
}

// A line that changed what a slot holds must be a valid read reply from the station asked,
// holding at least the words asked. Noise before the reply's ':' is no part of it.
void CheckValuesChanged(const std::string& line, int address, int words) {
  const Reply r = ParseReply(ReplyStart(line.substr(0, MaxReplyChars)));
  FUZZ_REQUIRE(r.hasColon && r.valid && r.address == address);
  FUZZ_REQUIRE(words > 0 && r.WordCount() >= static_cast<size_t>(words));
}

std::string AnswerInFlight(const PollEngine& s, const LineExchange& x, const uint8_t*& at,
                           const uint8_t* end) {
  const RequestInFlight& asked = s.InFlight();
  if (asked.words == 0) return x.TxFrame();  // a write: its echo
  std::vector<uint16_t> words;
  for (int i = 0; i < asked.words; ++i) {
    uint16_t w = 0;
    for (int b = 0; b < 2; ++b) w = static_cast<uint16_t>(w << 8 | (at < end ? *at++ : 0));
    words.push_back(w);
  }
  return sim::ReadReply(asked.address, words);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  Bench& b = TheBench();
  TVQR2& w = *b.window;
  const PollEngine& s = w.Engine();
  const LineExchange& x = w.Engine().Exchange();
  Restart(b);
  for (int n = 1; n <= SlotCount; ++n)
    if (data[0] & (1 << (n - 1))) ToggleSlot(w, n);

  const uint8_t* at = data + 1;
  const uint8_t* const end = data + size;
  while (at < end) {
    const SlotValues valuesBefore(s);
    const std::string rxBefore = x.RxBuffer();
    const int addressAsked = s.InFlight().address;
    const int wordsAsked = s.InFlight().words;
    const size_t sentBefore = b.link->written.size();
    const bool awaiting = x.AwaitingReply();
    std::string line;  // what arrived on the line in this event
    const uint8_t event = *at++;
    switch (event) {
      case TimeOutEvent:
        b.link->FireTimer(x.TimeoutTrigger());
        break;
      case TickEvent:
        w.Timer1Timer();
        break;
      case ConnectEvent:
        if (at < end) ToggleSlot(w, (*at++ & 3) + 1);
        break;
      case AnswerEvent:
        line = AnswerInFlight(s, x, at, end);
        break;
      default:
        line.assign(1, static_cast<char>(event));
        while (at < end && line.back() != '\n' && *at < ConnectEvent)
          line += static_cast<char>(*at++);
        break;
    }
    if (!line.empty()) b.link->Deliver(line);

    CheckSchedule(s, x);
    CheckSent(*b.link, sentBefore, s, x);
    const bool sent = b.link->written.size() > sentBefore;
    // The tick restarts only a stalled chain; a batch that does not end in a line feed
    // completes nothing; a correct answer moves the line on unless noise came before it.
    if (event == TickEvent && awaiting) FUZZ_REQUIRE(!sent);
    if (!line.empty() && line.back() != '\n') FUZZ_REQUIRE(!sent);
    if (event == AnswerEvent && !line.empty() && rxBefore.empty() && s.ConnectedCount() > 0)
      FUZZ_REQUIRE(sent);
    if (!(SlotValues(s) == valuesBefore))
      CheckValuesChanged(rxBefore + line, addressAsked, wordsAsked);
  }
  return 0;
}
