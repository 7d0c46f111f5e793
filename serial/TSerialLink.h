#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "serial/ISerialLink.h"
#include "serial/SerialDevice.h"

namespace vidava {

class PortSession;

// Asks the user for a port among candidates (COM numbers); returns the chosen number, or 0
// when the user cancels.
using PortChooser = std::function<int(const std::vector<int>& candidates)>;

// The serial port component each tool owns. Create, configure and use it on the UI thread;
// its events reach OnTrigger through that thread's Qt event loop, one at a time.
class TSerialLink : public ISerialLink {
 public:
  TSerialLink();
  ~TSerialLink() override;
  TSerialLink(const TSerialLink&) = delete;
  TSerialLink& operator=(const TSerialLink&) = delete;

  uint16_t ComNumber() const override { return comNumber_; }
  void SetComNumber(uint16_t value) override;
  int Baud() const override { return format_.baud; }
  void SetBaud(int value) override;
  TParity Parity() const override { return format_.parity; }
  void SetParity(TParity value) override;
  uint16_t DataBits() const override { return format_.dataBits; }
  void SetDataBits(uint16_t value) override;
  uint16_t StopBits() const override { return format_.stopBits; }
  void SetStopBits(uint16_t value) override;

  // Reads true from a successful opening until the release of the port is complete; a close
  // requested during an event delivery completes once the handler has returned.
  bool Open() const override { return session_ != nullptr; }
  void SetOpen(bool value) override;
  bool AutoOpen() const override { return autoOpen_; }
  void SetAutoOpen(bool value) override { autoOpen_ = value; }

  void SetOnTrigger(TTriggerEvent handler) override { onTrigger_ = std::move(handler); }

  uint16_t AddTimer() override;
  void SetTimerState(uint16_t handle, uint32_t ticks, bool activate) override;
  void WriteText(const std::string& text) override;
  char ReadChar() override;
  void DiscardOutput() override;
  void DiscardInput() override;
  std::string HangUpReason() const override;

  // Asked for a port when ComNumber is 0 (the windows' "Select Port" dialog); without one
  // such an opening fails, as a program without a desktop must.
  void SetPortChooser(PortChooser chooser) { chooser_ = std::move(chooser); }

 private:
  void OpenPort();
  void BeginClose();
  void Release();
  void ApplyLineFormat(const LineFormat& format);
  template <typename T>
  void SetFormatField(T LineFormat::*field, T value) {
    LineFormat format = format_;
    format.*field = value;
    ApplyLineFormat(format);
  }
  // The open port for an operation: opened on demand with AutoOpen; nullptr while closing.
  PortSession* ActiveSession();

  uint16_t comNumber_ = 1;
  LineFormat format_;
  bool autoOpen_ = true;
  TTriggerEvent onTrigger_;
  PortChooser chooser_;
  std::unique_ptr<PortSession> session_;
  bool closing_ = false;
};

}  // namespace vidava
