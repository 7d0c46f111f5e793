#pragma once

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

namespace vidava {

enum class TParity { pNone, pOdd, pEven, pMark, pSpace };

// Event codes handed to OnTrigger.
constexpr uint16_t MsgTriggerAvail = 0x7E01;
constexpr uint16_t MsgTriggerTimer = 0x7E03;

class ISerialLink;

// (CP, Msg, TriggerHandle, Data): runs on the UI thread, one event at a time.
using TTriggerEvent =
    std::function<void(ISerialLink* CP, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data)>;

// Every failure of the link is one of these; the windows only need to know that it failed,
// the text is for the error box.
class SerialError : public std::runtime_error {
 public:
  enum class Kind { BadPort, InUse, NotOpen, NoPortSelected, NoRoom, NoData, BadHandle, System };
  SerialError(Kind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
  Kind kind() const { return kind_; }

 private:
  Kind kind_;
};

// The operations the windows use on their serial port. The real component and the scripted
// test link both implement it.
class ISerialLink {
 public:
  virtual ~ISerialLink() = default;

  virtual uint16_t ComNumber() const = 0;
  virtual void SetComNumber(uint16_t value) = 0;
  virtual int Baud() const = 0;
  virtual void SetBaud(int value) = 0;
  virtual TParity Parity() const = 0;
  virtual void SetParity(TParity value) = 0;
  virtual uint16_t DataBits() const = 0;
  virtual void SetDataBits(uint16_t value) = 0;
  virtual uint16_t StopBits() const = 0;
  virtual void SetStopBits(uint16_t value) = 0;

  // SetOpen(true) throws SerialError when the device cannot be opened.
  virtual bool Open() const = 0;
  virtual void SetOpen(bool value) = 0;
  virtual bool AutoOpen() const = 0;
  virtual void SetAutoOpen(bool value) = 0;

  virtual void SetOnTrigger(TTriggerEvent handler) = 0;

  virtual uint16_t AddTimer() = 0;
  virtual void SetTimerState(uint16_t handle, uint32_t ticks, bool activate) = 0;
  virtual void WriteText(const std::string& text) = 0;
  virtual char ReadChar() = 0;
  virtual void DiscardOutput() = 0;
  virtual void DiscardInput() = 0;

  // Why the open port stopped carrying characters ("tcp://box:4001: the device server closed
  // the connection"); "" while it works or is closed.
  virtual std::string HangUpReason() const = 0;
};

}  // namespace vidava
