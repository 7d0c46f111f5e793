#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "protocol/Frame.h"
#include "recording/TraceSlots.h"
#include "serial/LineExchange.h"

namespace vidava {
class ISerialLink;
}  // namespace vidava

namespace vidava::recorder {

// The Recorder's sampling engine without a window: one read request per used slot and
// cycle, the reply checks, time-outs, and dropping a controller that has stopped answering.
// The Recorder window and vidava-record drive it from their sample timer and port events and
// learn its results through a Listener. It owns its cycle: the station of each slot, the slot
// asked, each slot's failures in a row and the probes and lamp reads pending.
class SamplingEngine {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // A good reply of slot, in the cycle in progress.
    virtual void SampleRead(int slot, int pv, int sv) = 0;
    // Every slot still in use has answered in this cycle; the next starts at the first.
    virtual void CycleCompleted() = 0;
    // The slot is out of use now: its controller stopped answering.
    virtual void SlotDropped(int slot) = 0;
    // The last used slot was dropped: the recording cannot go on.
    virtual void NothingLeft() = 0;
    // A drop has been dealt with (after NothingLeft or the cycle going on).
    virtual void ControllerLost() = 0;
    // A request could not be sent or its time-out armed: the link failed (reason), no reply
    // can come, and the recording cannot go on.
    virtual void LinkFailed(const std::string& reason) = 0;
    // A dropped slot's station answered its probe: the slot is in use again and its values
    // are this cycle's.
    virtual void SlotRejoined(int /*slot*/) {}
    // The answer to AskStatusLamps: the station's status lamps word, or nothing when it gave
    // no good answer (none, a bad one, an exception reply).
    virtual void StatusLampsRead(int /*slot*/, std::optional<uint16_t> /*lamps*/) {}
  };

  SamplingEngine(ISerialLink& link, Listener& listener);

  // Starts recording the stations of addresses (0: slot not in use), forgetting the failures,
  // probes and lamp reads of an earlier recording; the first cycle starts at the first slot in
  // use. False, with nothing started, when no slot is in use.
  bool Start(const PerTrace<int>& addresses);
  // Ends the recording: the request out is abandoned (its time-out would count against a slot
  // of a recording that has ended) and nothing that arrives is taken.
  void Stop();
  bool Running() const { return running_; }
  // Ends a cycle cut short: the next one starts at the first slot.
  void RestartCycle();

  // The station of each slot; 0 = not in use (never was, or dropped).
  const PerTrace<int>& Addresses() const { return address_; }
  // The slot asked now, or asked first at the next tick.
  int AskedSlot() const { return askedSlot_; }
  // The slot's failed exchanges in a row.
  int Failures(int slot) const { return failures_[slot]; }

  // How the last failed exchange failed; when a slot is dropped, why.
  enum class Failure { Silent, Noise, BadReply };
  Failure LastFailure() const { return lastFailure_; }

  // Sends the read request of the slot asked and arms the reply time-out.
  void SendSampleRequest();
  // A tick of the sample timer: while recording, starts a cycle unless a request is out.
  void SampleTick();
  // The port's event: characters available, or the reply time-out expired.
  void SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  // Asks address once more in the place of the dropped slot, in the cycle in progress if the
  // slot is still ahead, otherwise in the next. One good reply takes the slot back; a time-out
  // or a bad reply leaves it out without counting towards anything.
  void ProbeSlot(int slot, int address);
  // After the slot's next good reply its station's status lamps are read once, in the same
  // cycle, before the next slot; for vidava-record, which learns the stations' temperature
  // units so. The answer, good or not, only goes to StatusLampsRead: it drops nothing.
  void AskStatusLamps(int slot);
  // Slots in use, and dropped slots with a probe pending, in cycle order.
  int FirstUsedSlot() const;
  int NextUsedSlot(int after) const;

  // The engine's own exchange on the line; the port's opening creates its timer.
  LineExchange& Exchange() { return exchange_; }
  const LineExchange& Exchange() const { return exchange_; }
  bool RecAwaitingReply() const { return exchange_.AwaitingReply(); }

 private:
  void Ask(int firstRegister, int words);
  void ReadStatusLamps();
  void LampsAnswered(std::optional<uint16_t> lamps);
  void ReceiveLine();
  void ReplyTimedOut();
  void HandleReply(const Reply& reply);
  void CountFailure(Failure failure);
  void DropController(int slot);
  void CompleteCycle();
  void ContinueAfter(int slot);
  int AskedAddress() const;

  LineExchange exchange_;
  Listener& listener_;
  bool running_ = false;
  PerTrace<int> address_{};
  int askedSlot_ = 0;
  PerTrace<int> failures_{};
  // The station each dropped slot is probed for; 0 = no probe pending.
  PerTrace<int> probe_{};
  PerTrace<bool> lampsWanted_{};
  bool readingLamps_ = false;  // the request out is the status lamps', not a sample
  // A line came since the request, but not the asked station's reply.
  bool heardNoise_ = false;
  Failure lastFailure_ = Failure::Silent;
};

}  // namespace vidava::recorder
