#pragma once

#include <bitset>
#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "monitor/EditorFrames.h"
#include "monitor/MonitorTypes.h"
#include "serial/LineExchange.h"

namespace vidava {
class ISerialLink;
}

namespace vidava::monitor {

// What the poll engine knows of the slots and of the exchange it is in.
struct PollState {
  PerSlot<bool> SlotConnected{};
  PerSlot<bool> SlotActive{};
  PerSlot<int> SlotAddress{0, 1, 1, 1, 1};
  PerSlot<int> EnteredAddress{0, 1, 1, 1, 1};  // what each slot's address box holds
  int ConnectedCount = 0;
  int SelectedSlot = 1;
  int PollSlot = 1;
  int PollPhase = 0;
  int IdentStep = 0;
  bool RescanRequested = false;
  bool ReloadRequested = false;
  bool FactoryReads = false;  // phases 12 to 14 follow the parameter pass (the access code)

  int RequestAddress = 0;
  int RequestSlot = 1;   // the slot whose controller the request in flight asked
  int RequestWords = 0;  // words asked by the read in flight (0 for a write)
  int ErrorCode = 0;

  PerSlot<int> RequestCount{};
  PerSlot<int> ErrorCount{};
  PerSlot<int> TimeoutRun{};
  PerSlot<int> UnusableRun{};  // replies in a row asked again without counting an error
  PerSlot<int> FirmwareWord{};
  PerSlot<int> AutoTuneState{};
  PerSlot<int> OutputDivisor{};
  PerSlot<int> SlotPV{};
  PerSlot<int> SlotSV{};
  PerSlot<bool> WriteAllowed{};
  PerSlot<bool> HasDecimal{};
  // How long each slot's controller has lately taken to answer, in ms: its slowest recent
  // reply, forgotten by an eighth at every quicker one.
  PerSlot<int> ReplyMs{};

  // Work handed over by the parameter editor, all for TargetSlot.
  int TargetSlot = 1;
  bool WritePending = false;
  std::string PendingWrite;         // complete frame, LRC and CR LF included
  bool IdentifyAfterWrite = false;  // the write changes what identification reads
  bool UnlockPending = false;
  bool LoadRequested = false;
  bool Uploading = false;
  int UploadCount = 0;
  ParameterMemory UploadImage{};
  std::bitset<256> UploadSeen;  // memory indexes the running upload has received
  bool Downloading = false;
  bool Broadcasting = false;
  int DownloadStep = 0;
  std::vector<std::string> DownloadFrames;
  int DownloadEchoes = 0;  // download writes the target controller echoed

  // Set while SendNextRequest runs the work between two exchanges, so that a Timer1 tick
  // arriving while a file dialog is open cannot start a second request step.
  bool InRequestStep = false;
};

// The Monitor's polling engine without a window: the poll schedule over the connected slots,
// the parameter phases of the selected slot, the reply checks, result codes, counters,
// time-outs and the drop rule, and the writes, upload and download the parameter editor hands
// over. The window drives it from Timer1 and the port's events and learns its results through
// a Listener.
class PollEngine {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // A reply of poll phase 0..3 of slot, already decoded into the engine's state.
    virtual void SlotRead(int slot, int phase, uint16_t w1, uint16_t w2, uint16_t w3) = 0;
    // A reply of parameter phase 4..14 of the selected slot.
    virtual void ParametersRead(int phase, uint16_t w1, uint16_t w2, uint16_t w3) = 0;
    // Phases 4 to 11 of the selected slot are read.
    virtual void ParameterPassRead() = 0;
    // Phases 12 to 14 are read as well.
    virtual void FactoryPassRead() = 0;
    // A slot's address changed: what it shows belongs to another controller until read again.
    virtual void AddressChanged(int slot) = 0;
    // An exchange of slot ended with code (0: good); the counters have been updated.
    virtual void ExchangeEnded(int slot, int code) = 0;
    // slot stopped answering and is no longer connected.
    virtual void SlotDropped(int slot) = 0;
    // The line is free between two exchanges: the editor's file work runs here.
    virtual void BetweenExchanges() = 0;
    // A running upload or download reached percent.
    virtual void TransferProgress(int percent) = 0;
    // The upload ended; seen marks the memory cells it received (all of them when complete).
    virtual void UploadEnded(const ParameterMemory& image, const std::bitset<256>& seen) = 0;
    // The download ended with confirmed of its 22 registers echoed (a broadcast is never echoed).
    virtual void DownloadEnded(int confirmed, bool broadcast) = 0;
  };

  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  PollEngine(ISerialLink& link, Listener& listener);
  // The clock that times the replies; the steady clock unless a test sets another.
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  const PollState& State() const { return s_; }
  LineExchange& Exchange() { return exchange_; }
  const LineExchange& Exchange() const { return exchange_; }

  // The window: every opening starts from here; closing ends any transfer.
  void Reset();
  void Stop();
  // Slot operations. Connect returns true when it started the engine (the first slot).
  bool Connect(int slot);
  // Returns the slots still connected.
  int Cancel(int slot);
  void Select(int slot);
  void AddressEntered(int slot, int address);
  void ClearCounters(int slot);

  // The engine's steps, from Timer1 and the port's events.
  void SendNextRequest();
  void SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);

  // Work from the parameter editor, for the selected slot. A write that changes what the
  // identification reads (the input type) is followed by a new identification.
  void Write(const std::string& frame, bool unlockFirst, bool identifyAfter = false);
  // A key press in a field: the unlock write goes out ahead of an unlock-first field's write;
  // any other field withdraws one not yet sent.
  void RequestUnlock(bool wanted);
  void Upload();
  // The frames of steps 0..21 to the selected slot's controller, or to station 0.
  void Download(std::vector<std::string> frames, bool broadcast);
  void RequestReload();
  void SetFactoryReads(bool wanted);
  void SetInputDecimal(bool decimal);

 private:
  void StartCycle();
  void SendRead(int slot, int reg, int words);
  void SendPendingWrite();
  void Send(const std::string& frame);
  void RunBetweenExchanges();
  void PrepareDownloadFrame();
  void ReplyTimedOut();
  void EndBroadcastStep();
  void HandleReply();
  void HandleReadReply(uint16_t w1, uint16_t w2, uint16_t w3);
  void DecodeSlotReply(uint16_t w1, uint16_t w2, uint16_t w3);
  void StoreUploadWord(uint16_t w1);
  void HandleWriteEcho();
  void EndDownload(bool broadcast);
  void EndUpload();
  void AbandonTransfer();
  void TakeEnteredAddress(int slot);
  void AdvancePollPosition();
  void EndOfSweep();
  void EndOfParameterPhase();
  void NoteReplyTime();
  uint16_t TransferTimeoutTicks() const;
  void ReportResult();
  void AskAgain();
  void DropSilentSlot(int slot);

  LineExchange exchange_;
  Listener& listener_;
  PollState s_;
  Clock clock_ = [] { return std::chrono::steady_clock::now(); };
  std::chrono::steady_clock::time_point sentAt_{};
};

}  // namespace vidava::monitor
