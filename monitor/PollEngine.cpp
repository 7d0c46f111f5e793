// The polling engine's sending side: the slot operations, the work the editor hands over, the
// cycle start, the scheduler and the frames.
#include "monitor/PollEngine.h"

#include <algorithm>

#include "monitor/PollSchedule.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "serial/ISerialLink.h"
#include "serial/TickClock.h"

namespace vidava::monitor {

PollEngine::PollEngine(ISerialLink& link, Listener& listener)
    : exchange_(link, ReplyTimeoutTicks), listeners_{&listener} {}

// What each address box holds is the user's, not the session's: it survives the reset.
void PollEngine::Reset() {
  PollState fresh;
  fresh.EnteredAddress = s_.EnteredAddress;
  s_ = fresh;
  Stop();
}

// A transfer belongs to the window it started in: closing ends it without a word, and the next
// opening starts with the normal time-out.
void PollEngine::Stop() {
  ClearTransfer();
  writes_ = WriteQueue{};
  exchange_.Abandon();
}

bool PollEngine::Connect(int slot) {
  if (s_.SlotConnected[slot]) return false;
  ++s_.ConnectedCount;
  s_.SlotConnected[slot] = true;
  if (s_.ConnectedCount > 1) {
    // The engine runs: the slot joins from the next identification sweep.
    s_.RescanRequested = true;
    return false;
  }
  s_.SlotAddress = s_.EnteredAddress;
  s_.SlotActive[slot] = true;
  Select(slot);
  s_.Poll.phase = 0;
  s_.Poll.identStep = 0;
  s_.Poll.slot = slot;
  SendRead(slot, reg::ComWrite & 0xFF, 2);
  return true;
}

int PollEngine::Cancel(int slot) {
  if (!s_.SlotConnected[slot]) return s_.ConnectedCount;
  s_.SlotActive[slot] = false;
  s_.SlotConnected[slot] = false;
  --s_.ConnectedCount;
  // Writes go to their own controller only (a broadcast to every one, while any is left).
  if (s_.ConnectedCount == 0 || slot == writes_.Slot) writes_ = WriteQueue{};
  const bool broadcast = transfer_.Kind == Transfer::Broadcasting;
  if (s_.ConnectedCount == 0 || (slot == transfer_.Slot && !broadcast)) AbandonTransfer();
  return s_.ConnectedCount;
}

void PollEngine::Select(int slot) {
  s_.SelectedSlot = slot;
  s_.ReloadRequested = true;
}

void PollEngine::AddressEntered(int slot, int address) {
  s_.EnteredAddress[slot] = address;
  s_.RescanRequested = true;
}

void PollEngine::ClearCounters(int slot) {
  s_.RequestCount[slot] = s_.ErrorCount[slot] = 0;
}

int PollEngine::SelectionAfter(int slot) const {
  for (int n = 1; n <= SlotCount; ++n)
    if (s_.SlotActive[n]) return n;
  for (int n = 1; n <= SlotCount; ++n)
    if (s_.SlotConnected[n]) return n;
  return slot;
}

void PollEngine::Write(const std::string& frame, bool unlockFirst, bool identifyAfter) {
  writes_.Slot = s_.SelectedSlot;
  writes_.Frame = frame;
  writes_.IdentifyAfter = identifyAfter;
  if (unlockFirst) writes_.Unlock = true;
}

void PollEngine::RequestUnlock(bool wanted) {
  if (wanted) writes_.Slot = s_.SelectedSlot;
  writes_.Unlock = wanted;
}

// A download waits a few ticks for each echo, unless the controller has shown that it needs
// longer: then a few times its reply time, never longer than a poll waits. A broadcast is
// paced for the slowest controller connected.
uint16_t PollEngine::TransferTimeoutTicks() const {
  constexpr int ReplyTimesWaited = 3;
  int needMs = 0;
  for (int n = 1; n <= SlotCount; ++n) {
    if (n == transfer_.Slot || (transfer_.Kind == Transfer::Broadcasting && s_.SlotConnected[n]))
      needMs = std::max(needMs, s_.ReplyMs[n]);
  }
  const int ticks = (ReplyTimesWaited * needMs + kTickMs - 1) / kTickMs;
  return static_cast<uint16_t>(std::clamp<int>(ticks, DownloadTimeoutTicks, ReplyTimeoutTicks));
}

void PollEngine::RequestReload() {
  s_.ReloadRequested = true;
}

void PollEngine::SetFactoryReads(bool wanted) {
  s_.FactoryReads = wanted;
}

void PollEngine::SetInputDecimal(bool decimal) {
  s_.HasDecimal[s_.SelectedSlot] = decimal;
}

void PollEngine::StartCycle() {
  for (int n = 1; n <= SlotCount; ++n) s_.SlotActive[n] = s_.SlotConnected[n];
  for (int n = 1; n <= SlotCount; ++n) {
    if (s_.SlotActive[n]) {
      s_.Poll.slot = n;
      break;
    }
  }
  bool selectedChanged = false;
  for (int n = 1; n <= SlotCount; ++n) {
    if (s_.EnteredAddress[n] == s_.SlotAddress[n]) continue;
    if (n == s_.SelectedSlot) selectedChanged = true;
    TakeEnteredAddress(n);
  }
  s_.Poll.phase = (selectedChanged || s_.RescanRequested) ? 0 : 1;
  s_.Poll.identStep = 0;
}

// The slot goes on with the address its box holds; the selected slot's editor is read anew.
void PollEngine::TakeEnteredAddress(int slot) {
  s_.SlotAddress[slot] = s_.EnteredAddress[slot];
  if (slot == s_.SelectedSlot) s_.ReloadRequested = true;
  Tell([slot](Listener& l) { l.AddressChanged(slot); });
}

// The editor's single writes go first, then the transfer's requests, then the poll.
void PollEngine::SendNextRequest() {
  Tell([](Listener& l) { l.BetweenExchanges(); });
  if (s_.ConnectedCount == 0) return;
  if (SendQueuedWrite() || SendTransferRequest()) return;
  const bool selected = s_.Poll.phase >= FirstParameterPhase;
  const int slot = selected ? s_.SelectedSlot : s_.Poll.slot;
  ++s_.RequestCount[slot];
  const ScheduledRead read = PhaseRequest(s_.Poll.phase, s_.Poll.identStep, s_.FirmwareWord[slot]);
  SendRead(slot, read.reg & 0xFF, read.words);
}

bool PollEngine::SendQueuedWrite() {
  if (writes_.Empty()) return false;
  const int slot = writes_.Slot;
  if (writes_.Unlock)
    SendWrite(slot, Sent::Unlock, UnlockRequest(s_.SlotAddress[slot]));
  else
    SendWrite(slot, Sent::Write, writes_.Frame);
  return true;
}

void PollEngine::SendRead(int slot, int reg, int words) {
  sent_ = Sent::Read;
  s_.Request = {slot, s_.SlotAddress[slot], words};
  Send(ReadRequest(s_.Request.address, reg::First | reg, words));
}

void PollEngine::SendWrite(int slot, Sent kind, const std::string& frame) {
  sent_ = kind;
  s_.Request = {slot, s_.SlotAddress[slot], 0};
  ++s_.RequestCount[slot];
  Send(frame);
}

void PollEngine::Send(const std::string& frame) {
  sentAt_ = clock_();
  try {
    exchange_.Send(frame);
  } catch (const SerialError&) {
    // The port went away under us; Timer1 tries again while slots stay connected.
  }
}

// A line that comes between requests (after a dropped reply) is read and dropped by the
// exchange.
void PollEngine::SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  switch (exchange_.OnTrigger(Msg, TriggerHandle, Data)) {
    case LineExchange::Event::Line:
      exchange_.Finish();
      return HandleReply();
    case LineExchange::Event::TimedOut:
      return ReplyTimedOut();
    case LineExchange::Event::None:
    case LineExchange::Event::Chars:
      return;
  }
}

void PollEngine::ReplyTimedOut() {
  if (sent_ == Sent::TransferWrite && transfer_.Kind == Transfer::Broadcasting)
    EndBroadcastStep();
  else
    ReportResult(TimeoutError);
  if (s_.ConnectedCount != 0) SendNextRequest();
}

// Station 0 never answers: the time-out paces the broadcast.
void PollEngine::EndBroadcastStep() {
  const int step = transfer_.DownloadStep;
  Tell([step](Listener& l) { l.TransferProgress(step * 100 / DownloadSteps); });
  if (step >= DownloadSteps) EndDownload();
}

}  // namespace vidava::monitor
