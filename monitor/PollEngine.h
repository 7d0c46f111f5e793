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

// The transfer running with one controller; there is one at a time.
enum class Transfer {
  None,
  Unlocking,     // an upload waits for the echo of its unlock
  Uploading,     // the controller's memory is read out cell by cell
  Downloading,   // the parameter buffer is written to the target controller
  Broadcasting,  // the parameter buffer is written to station 0, paced by the time-out
};

// The exchange on the line: whom it asked and how many words a read asked (0 for a write).
struct RequestInFlight {
  int slot = 1;
  int address = 0;
  int words = 0;
};

// Where the poll schedule stands.
struct PollPosition {
  int slot = 1;
  int phase = 0;
  int identStep = 0;  // phase 0 reads the write permission (0), then the input type (1)
};

// What the poll engine knows of the slots and of the exchange it is in.
struct PollState {
  PerSlot<bool> SlotConnected{};
  PerSlot<bool> SlotActive{};
  PerSlot<int> SlotAddress{0, 1, 1, 1, 1};
  PerSlot<int> EnteredAddress{0, 1, 1, 1, 1};  // what each slot's address box holds
  int ConnectedCount = 0;
  int SelectedSlot = 1;
  PollPosition Poll;
  bool RescanRequested = false;
  bool ReloadRequested = false;
  bool FactoryReads = false;  // phases 12 to 14 follow the parameter pass (the access code)

  RequestInFlight Request;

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
};

// The editor's single writes, sent ahead of the next read: the unlock first, then the frame.
// A queue of its own, not a transfer: a key press queues the unlock and Enter the write while
// the poll, an upload or a download goes on, and they go out between its exchanges.
struct WriteQueue {
  int Slot = 1;
  bool Unlock = false;
  std::string Frame;           // complete frame, LRC and CR LF included; empty: none
  bool IdentifyAfter = false;  // the write changes what identification reads
  bool Empty() const { return !Unlock && Frame.empty(); }
};

// The transfer and its progress.
struct TransferState {
  Transfer Kind = Transfer::None;
  int Slot = 1;  // the controller it goes to (a broadcast: the one selected when it started)
  int UploadCount = 0;
  ParameterMemory UploadImage{};
  std::bitset<256> UploadSeen;  // memory indexes the running upload has received
  int DownloadStep = 0;         // download frames sent
  std::vector<std::string> DownloadFrames;
  int DownloadEchoes = 0;  // download writes the target controller echoed
};

// The Monitor's polling engine without a window: the poll schedule over the connected slots,
// the parameter phases of the selected slot, the reply checks, result codes, counters,
// time-outs and the drop rule, and the writes, upload and download the parameter editor hands
// over. The window drives it from Timer1 and the port's events; the window and the editor each
// learn its results through a Listener of their own and read the rest by its queries.
class PollEngine {
 public:
  // Each listener takes the events it needs; the others do nothing.
  class Listener {
   public:
    virtual ~Listener() = default;
    // A reply of poll phase 0..3 of slot, already decoded into the engine's state.
    virtual void SlotRead(int /*slot*/, int /*phase*/, uint16_t /*w1*/, uint16_t /*w2*/,
                          uint16_t /*w3*/) {}
    // A reply of parameter phase 4..14 of the selected slot.
    virtual void ParametersRead(int /*phase*/, uint16_t /*w1*/, uint16_t /*w2*/, uint16_t /*w3*/) {}
    // Phases 4 to 11 of the selected slot are read.
    virtual void ParameterPassRead() {}
    // Phases 12 to 14 are read as well.
    virtual void FactoryPassRead() {}
    // A slot's address changed: what it shows belongs to another controller until read again.
    virtual void AddressChanged(int /*slot*/) {}
    // An exchange of slot ended with code (0: good); the counters have been updated.
    virtual void ExchangeEnded(int /*slot*/, int /*code*/) {}
    // slot stopped answering and is no longer connected.
    virtual void SlotDropped(int /*slot*/) {}
    // The line is free between two exchanges: the editor's file work is due.
    virtual void BetweenExchanges() {}
    // A running upload or download reached percent.
    virtual void TransferProgress(int /*percent*/) {}
    // The upload from slot ended; seen marks the memory cells it received (all of them when
    // complete).
    virtual void UploadEnded(int /*slot*/, const ParameterMemory& /*image*/,
                             const std::bitset<256>& /*seen*/) {}
    // The download ended with confirmed of its 22 registers echoed (a broadcast is never echoed).
    virtual void DownloadEnded(int /*confirmed*/, bool /*broadcast*/) {}
  };

  using Clock = std::function<std::chrono::steady_clock::time_point()>;

  PollEngine(ISerialLink& link, Listener& listener);
  // Another listener, told of every event after those added before it.
  void AddListener(Listener& listener) { listeners_.push_back(&listener); }
  // The clock that times the replies; the steady clock unless a test sets another.
  void SetClock(Clock clock) { clock_ = std::move(clock); }

  LineExchange& Exchange() { return exchange_; }
  const LineExchange& Exchange() const { return exchange_; }

  // The slots.
  bool Connected(int slot) const { return s_.SlotConnected[slot]; }
  // Polled in this cycle (a slot connected meanwhile joins at the next identification).
  bool Active(int slot) const { return s_.SlotActive[slot]; }
  int ConnectedCount() const { return s_.ConnectedCount; }
  int SelectedSlot() const { return s_.SelectedSlot; }
  // The station the slot asks; it takes the address typed at its next cycle.
  int Address(int slot) const { return s_.SlotAddress[slot]; }
  // The slot to select once slot is gone: the first one polled, else the first one connected.
  int SelectionAfter(int slot) const;

  // What the slot's controller answered (PV and SV in tenths, signed).
  int PV(int slot) const { return s_.SlotPV[slot]; }
  int SV(int slot) const { return s_.SlotSV[slot]; }
  const PerSlot<int>& PVs() const { return s_.SlotPV; }
  const PerSlot<bool>& ActiveSlots() const { return s_.SlotActive; }
  int FirmwareWord(int slot) const { return s_.FirmwareWord[slot]; }
  int AutoTuneState(int slot) const { return s_.AutoTuneState[slot]; }
  int OutputDivisor(int slot) const { return s_.OutputDivisor[slot]; }
  bool WriteAllowed(int slot) const { return s_.WriteAllowed[slot]; }
  bool HasDecimal(int slot) const { return s_.HasDecimal[slot]; }

  // The counters and the drop rule's count.
  int RequestCount(int slot) const { return s_.RequestCount[slot]; }
  int ErrorCount(int slot) const { return s_.ErrorCount[slot]; }
  int TimeoutsInARow(int slot) const { return s_.TimeoutRun[slot]; }

  // The schedule and the exchange on the line.
  const PollPosition& Position() const { return s_.Poll; }
  const RequestInFlight& InFlight() const { return s_.Request; }

  // The editor's work.
  Transfer Running() const { return transfer_.Kind; }
  // Download frames sent, or memory cells an upload received.
  int TransferCount() const;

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
  // A transfer starts only while none runs; each returns whether it started.
  bool Upload();
  // The frames of steps 0..21 to the selected slot's controller, or to station 0.
  bool Download(std::vector<std::string> frames, bool broadcast);
  void RequestReload();
  void SetFactoryReads(bool wanted);
  void SetInputDecimal(bool decimal);

 private:
  // What went out last, so that its echo or failure is taken for what it was.
  enum class Sent { Read, Unlock, Write, TransferUnlock, TransferWrite };

  template <class Event>
  void Tell(Event event) {
    for (Listener* listener : listeners_) event(*listener);
  }
  void StartCycle();
  void SendRead(int slot, int reg, int words);
  void SendWrite(int slot, Sent kind, const std::string& frame);
  bool SendQueuedWrite();
  void Send(const std::string& frame);
  void ReplyTimedOut();
  void EndBroadcastStep();
  void HandleReply();
  void HandleReadReply(uint16_t w1, uint16_t w2, uint16_t w3);
  void DecodeSlotReply(uint16_t w1, uint16_t w2, uint16_t w3);
  void StoreUploadWord(uint16_t w1);
  int HandleWriteEcho();
  void QueuedWriteDone();
  void WriteFailed();
  void TakeEnteredAddress(int slot);
  void AdvancePollPosition();
  void EndOfSweep();
  void EndOfParameterPhase();
  void NoteReplyTime();
  uint16_t TransferTimeoutTicks() const;
  void ReportResult(int code);
  void AskAgain();
  void DropSilentSlot(int slot);

  // The transfer's transitions (PollTransfer.cpp): each start and end in one place.
  bool StartTransfer(Transfer kind);
  bool SendTransferRequest();
  void UnlockEchoed();
  void DownloadEchoed();
  void EndDownload();
  void CloseDownload();
  void EndUpload();
  void AbandonTransfer();
  void ClearTransfer();

  LineExchange exchange_;
  std::vector<Listener*> listeners_;
  PollState s_;
  WriteQueue writes_;
  TransferState transfer_;
  Sent sent_ = Sent::Read;
  Clock clock_ = [] { return std::chrono::steady_clock::now(); };
  std::chrono::steady_clock::time_point sentAt_{};
};

}  // namespace vidava::monitor
