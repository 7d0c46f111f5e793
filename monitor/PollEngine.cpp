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
    : exchange_(link, ReplyTimeoutTicks), listener_(listener) {}

// What each address box holds is the user's, not the session's: it survives the reset.
void PollEngine::Reset() {
  PollState fresh;
  fresh.EnteredAddress = s_.EnteredAddress;
  s_ = fresh;
  exchange_.Abandon();
  exchange_.SetTimeoutTicks(ReplyTimeoutTicks);
}

// A transfer belongs to the window it started in: closing ends it without a word, and the next
// opening starts with the normal time-out.
void PollEngine::Stop() {
  s_.Uploading = s_.LoadRequested = s_.Downloading = s_.Broadcasting = false;
  s_.WritePending = s_.UnlockPending = false;
  exchange_.Abandon();
  exchange_.SetTimeoutTicks(ReplyTimeoutTicks);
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
  s_.PollPhase = 0;
  s_.IdentStep = 0;
  s_.PollSlot = slot;
  SendRead(slot, reg::ComWrite & 0xFF, 2);
  return true;
}

int PollEngine::Cancel(int slot) {
  if (!s_.SlotConnected[slot]) return s_.ConnectedCount;
  s_.SlotActive[slot] = false;
  s_.SlotConnected[slot] = false;
  --s_.ConnectedCount;
  // A transfer goes to its own controller only (a broadcast to every one, while any is left).
  if (s_.ConnectedCount == 0 || (slot == s_.TargetSlot && !s_.Broadcasting)) AbandonTransfer();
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

void PollEngine::Write(const std::string& frame, bool unlockFirst, bool identifyAfter) {
  s_.TargetSlot = s_.SelectedSlot;
  s_.PendingWrite = frame;
  s_.WritePending = true;
  s_.IdentifyAfterWrite = identifyAfter;
  if (unlockFirst) s_.UnlockPending = true;
}

void PollEngine::RequestUnlock(bool wanted) {
  if (wanted) s_.TargetSlot = s_.SelectedSlot;
  s_.UnlockPending = wanted;
}

void PollEngine::Upload() {
  s_.TargetSlot = s_.SelectedSlot;
  s_.LoadRequested = true;
  s_.UploadCount = 0;
  s_.UploadSeen.reset();
  s_.UnlockPending = true;
}

void PollEngine::Download(std::vector<std::string> frames, bool broadcast) {
  s_.TargetSlot = s_.SelectedSlot;
  s_.DownloadFrames = std::move(frames);
  s_.Downloading = true;
  s_.Broadcasting = broadcast;
  s_.DownloadStep = 0;
  s_.DownloadEchoes = 0;
  exchange_.SetTimeoutTicks(TransferTimeoutTicks());
}

// A download waits a few ticks for each echo, unless the controller has shown that it needs
// longer: then a few times its reply time, never longer than a poll waits. A broadcast is
// paced for the slowest controller connected.
uint16_t PollEngine::TransferTimeoutTicks() const {
  constexpr int ReplyTimesWaited = 3;
  int needMs = 0;
  for (int n = 1; n <= SlotCount; ++n) {
    if (n == s_.TargetSlot || (s_.Broadcasting && s_.SlotConnected[n]))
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
      s_.PollSlot = n;
      break;
    }
  }
  bool selectedChanged = false;
  for (int n = 1; n <= SlotCount; ++n) {
    if (s_.EnteredAddress[n] == s_.SlotAddress[n]) continue;
    if (n == s_.SelectedSlot) selectedChanged = true;
    TakeEnteredAddress(n);
  }
  s_.PollPhase = (selectedChanged || s_.RescanRequested) ? 0 : 1;
  s_.IdentStep = 0;
}

// The slot goes on with the address its box holds; the selected slot's editor is read anew.
void PollEngine::TakeEnteredAddress(int slot) {
  s_.SlotAddress[slot] = s_.EnteredAddress[slot];
  if (slot == s_.SelectedSlot) s_.ReloadRequested = true;
  listener_.AddressChanged(slot);
}

void PollEngine::SendNextRequest() {
  // A Timer1 tick while a file dialog of this step is open must not start a second one.
  if (s_.InRequestStep) return;
  RunBetweenExchanges();
  if (s_.ConnectedCount == 0) return;
  if (s_.WritePending || s_.UnlockPending) {
    const int slot = s_.TargetSlot;
    s_.RequestSlot = slot;
    s_.RequestAddress = s_.SlotAddress[slot];
    ++s_.RequestCount[slot];
    SendPendingWrite();
    return;
  }
  const bool selected = s_.PollPhase >= FirstParameterPhase;
  const int slot = s_.Uploading ? s_.TargetSlot : selected ? s_.SelectedSlot : s_.PollSlot;
  ++s_.RequestCount[slot];
  if (s_.Uploading) return SendRead(slot, reg::MemoryReadOut & 0xFF, 1);
  const ScheduledRead read = PhaseRequest(s_.PollPhase, s_.IdentStep, s_.FirmwareWord[slot]);
  SendRead(slot, read.reg & 0xFF, read.words);
}

void PollEngine::RunBetweenExchanges() {
  struct Guard {
    bool& flag;
    explicit Guard(bool& f) : flag(f) { flag = true; }
    ~Guard() { flag = false; }
  } guard(s_.InRequestStep);
  listener_.BetweenExchanges();
  if (s_.Downloading) PrepareDownloadFrame();
}

void PollEngine::PrepareDownloadFrame() {
  // The last write was refused or went unanswered, so no echo ended the download.
  if (s_.DownloadStep >= DownloadSteps) return EndDownload(false);
  s_.PendingWrite = s_.DownloadFrames.at(s_.DownloadStep);
  ++s_.DownloadStep;
  s_.WritePending = true;
}

void PollEngine::SendRead(int slot, int reg, int words) {
  s_.RequestSlot = slot;
  s_.RequestAddress = s_.SlotAddress[slot];
  s_.RequestWords = words;
  Send(ReadRequest(s_.RequestAddress, reg::First | reg, words));
}

void PollEngine::SendPendingWrite() {
  s_.RequestWords = 0;
  Send(s_.UnlockPending ? UnlockRequest(s_.RequestAddress) : s_.PendingWrite);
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
  if (s_.Broadcasting) {
    EndBroadcastStep();
  } else {
    s_.ErrorCode = TimeoutError;
    ReportResult();
  }
  if (s_.ConnectedCount != 0) SendNextRequest();
}

// Station 0 never answers: the time-out paces the broadcast.
void PollEngine::EndBroadcastStep() {
  listener_.TransferProgress(s_.DownloadStep * 100 / DownloadSteps);
  if (s_.DownloadStep < DownloadSteps) return;
  EndDownload(true);
}

void PollEngine::EndDownload(bool broadcast) {
  s_.Downloading = s_.Broadcasting = s_.WritePending = false;
  exchange_.SetTimeoutTicks(ReplyTimeoutTicks);
  // Show what the controllers hold now, identified again: the input type may have changed.
  s_.RescanRequested = true;
  StartCycle();
  s_.ReloadRequested = true;
  listener_.DownloadEnded(s_.DownloadEchoes, broadcast);
}

void PollEngine::EndUpload() {
  s_.Uploading = s_.LoadRequested = false;
  listener_.UploadEnded(s_.UploadImage, s_.UploadSeen);
}

// A transfer whose controller is gone ends there: it must not carry on with another one (a
// download would write the rest of the buffer into it).
void PollEngine::AbandonTransfer() {
  const bool downloading = s_.Downloading, broadcasting = s_.Broadcasting;
  const bool uploading = s_.Uploading || s_.LoadRequested;
  s_.Uploading = s_.LoadRequested = s_.Downloading = s_.Broadcasting = false;
  s_.WritePending = s_.UnlockPending = false;
  exchange_.SetTimeoutTicks(ReplyTimeoutTicks);
  if (downloading) listener_.DownloadEnded(s_.DownloadEchoes, broadcasting);
  if (uploading) listener_.UploadEnded(s_.UploadImage, s_.UploadSeen);
}

}  // namespace vidava::monitor
