#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "serial/ISerialLink.h"

namespace vidava::testing {

// An in-memory link for window tests: nothing happens on its own; the test delivers
// characters and timer expiries, and reads back what the window wrote.
class ScriptedLink : public ISerialLink {
 public:
  struct Timer {
    uint32_t ticks = 0;
    bool active = false;
  };

  // Test side.
  void Deliver(const std::string& chars);  // queues chars, raises one characters-available event
  void FireTimer(uint16_t handle);         // raises a timer event for handle (marks it inactive)
  void FireActiveTimer();                  // fires the one active timer; fails the test if none
  bool TimerActive(uint16_t handle) const;
  uint32_t TimerTicks(uint16_t handle) const;
  std::string TakeWritten();  // everything written since the last call

  bool failOpen = false;             // SetOpen(true) throws as for a missing device
  bool failWrite = false;            // WriteText throws as for a device that went away
  std::string hangUp;                // what HangUpReason says
  std::vector<std::string> written;  // every WriteText call, in order
  int openings = 0;                  // successful SetOpen(true) calls
  int discardOutputCount = 0;
  int discardInputCount = 0;
  std::map<uint16_t, Timer> timers;

  // ISerialLink.
  uint16_t ComNumber() const override { return comNumber_; }
  void SetComNumber(uint16_t v) override { comNumber_ = v; }
  int Baud() const override { return baud_; }
  void SetBaud(int v) override { baud_ = v; }
  TParity Parity() const override { return parity_; }
  void SetParity(TParity v) override { parity_ = v; }
  uint16_t DataBits() const override { return dataBits_; }
  void SetDataBits(uint16_t v) override { dataBits_ = v; }
  uint16_t StopBits() const override { return stopBits_; }
  void SetStopBits(uint16_t v) override { stopBits_ = v; }
  bool Open() const override { return open_; }
  void SetOpen(bool value) override;
  bool AutoOpen() const override { return autoOpen_; }
  void SetAutoOpen(bool v) override { autoOpen_ = v; }
  void SetOnTrigger(TTriggerEvent handler) override { onTrigger_ = std::move(handler); }
  uint16_t AddTimer() override;
  void SetTimerState(uint16_t handle, uint32_t ticks, bool activate) override;
  void WriteText(const std::string& text) override;
  char ReadChar() override;
  void DiscardOutput() override;
  void DiscardInput() override;
  std::string HangUpReason() const override { return hangUp; }

 private:
  void EnsureOpen();

  uint16_t comNumber_ = 1;
  int baud_ = 9600;
  TParity parity_ = TParity::pEven;
  uint16_t dataBits_ = 7;
  uint16_t stopBits_ = 1;
  bool open_ = false;
  bool autoOpen_ = true;
  uint16_t nextHandle_ = 1;
  std::deque<char> input_;
  size_t writtenTaken_ = 0;
  TTriggerEvent onTrigger_;
};

}  // namespace vidava::testing
