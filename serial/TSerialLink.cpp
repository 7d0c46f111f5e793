/*
 * Keeps the wanted port number and line format, and opens a PortSession from them on demand:
 * explicitly, or with AutoOpen on the first operation. Closing takes two steps. BeginClose sets
 * closing_ and stops the session, then Release drops it, either at once or after the running
 * handler returns. While closing_ holds, operations do nothing and settings are only stored.
 */
#include "serial/TSerialLink.h"

#include "serial/NetworkSerialDevice.h"
#include "serial/PortMap.h"
#include "serial/PortSession.h"

namespace vidava {

TSerialLink::TSerialLink() = default;

TSerialLink::~TSerialLink() {
  if (session_) {
    session_->RequestStop();
    Release();
  }
}

void TSerialLink::SetComNumber(uint16_t value) {
  if (value == comNumber_) return;
  comNumber_ = value;
  // While closing, only the number changes; an open port is closed and, if that completed at once,
  // reopened on the new number.
  if (session_ && !closing_) {
    SetOpen(false);
    if (!session_) SetOpen(true);  // a close deferred by a running handler cannot reopen yet
  }
}

void TSerialLink::SetBaud(int value) {
  SetFormatField(&LineFormat::baud, value);
}

void TSerialLink::SetParity(TParity value) {
  SetFormatField(&LineFormat::parity, value);
}

void TSerialLink::SetDataBits(uint16_t value) {
  SetFormatField(&LineFormat::dataBits, value);
}

void TSerialLink::SetStopBits(uint16_t value) {
  SetFormatField(&LineFormat::stopBits, value);
}

void TSerialLink::ApplyLineFormat(const LineFormat& format) {
  // Equal formats are ignored; a closed or closing link only stores the format, which the next
  // Start then uses.
  if (format == format_) return;
  format_ = format;
  if (session_ && !closing_) session_->Configure(format_);
}

void TSerialLink::SetOpen(bool value) {
  // Opening waits until any deferred release has finished, because session_ stays set until then.
  if (value && !session_) OpenPort();
  if (!value && session_ && !closing_) BeginClose();
}

void TSerialLink::OpenPort() {
  if (comNumber_ == 0) {
    const int chosen = chooser_ ? chooser_(PortCandidates()) : 0;
    if (chosen <= 0) throw SerialError(SerialError::Kind::NoPortSelected, "No port selected");
    // The chosen number is kept, so later openings do not ask again.
    comNumber_ = static_cast<uint16_t>(chosen);
  }
  const std::string device = ComDevice(comNumber_);
  if (device.empty()) {
    throw SerialError(SerialError::Kind::BadPort,
                      "COM" + std::to_string(comNumber_) + " has no serial device");
  }
  auto session = std::make_unique<PortSession>(
      IsNetworkAddress(device) ? MakeNetworkSerialDevice() : MakeSerialDevice(),
      [this](uint16_t msg, uint16_t handle, uint16_t data) {
        if (onTrigger_) onTrigger_(this, msg, handle, data);
      });
  session->Start(device, format_);  // on failure the session closes what it opened
  // session_ is set only after Start succeeds, so a failed opening leaves the link closed and Open
  // false.
  session_ = std::move(session);
}

void TSerialLink::BeginClose() {
  // closing_ is set first so that calls the handler still makes reach no session.
  closing_ = true;
  session_->RequestStop();
  // Inside a delivery the handler's frame may still be on the stack: release after it.
  if (session_->Delivering()) {
    session_->WhenIdle([this] { Release(); });
  } else {
    Release();
  }
}

void TSerialLink::Release() {
  session_.reset();
  closing_ = false;
}

PortSession* TSerialLink::ActiveSession() {
  // Callers turn nullptr into 0, '\0' or nothing.
  if (closing_) return nullptr;
  if (!session_) {
    if (!autoOpen_) throw SerialError(SerialError::Kind::NotOpen, "The port is not open");
    OpenPort();
  }
  return session_.get();
}

uint16_t TSerialLink::AddTimer() {
  PortSession* session = ActiveSession();
  return session ? session->AddTimer() : 0;
}

void TSerialLink::SetTimerState(uint16_t handle, uint32_t ticks, bool activate) {
  if (PortSession* session = ActiveSession()) session->SetTimerState(handle, ticks, activate);
}

void TSerialLink::WriteText(const std::string& text) {
  if (PortSession* session = ActiveSession()) session->WriteText(text);
}

char TSerialLink::ReadChar() {
  PortSession* session = ActiveSession();
  return session ? session->ReadChar() : '\0';
}

void TSerialLink::DiscardOutput() {
  if (PortSession* session = ActiveSession()) session->DiscardOutput();
}

void TSerialLink::DiscardInput() {
  if (PortSession* session = ActiveSession()) session->DiscardInput();
}

std::string TSerialLink::HangUpReason() const {
  return session_ && !closing_ ? session_->HangUpReason() : "";
}

}  // namespace vidava
