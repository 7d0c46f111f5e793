// The window's side of the sampling engine: the sample timer and the port's events drive it,
// and a controller that has stopped answering turns its address boxes red and is announced.
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "recorder/VQRREC.h"
#include "serial/ISerialLink.h"
#include "ui/DialogService.h"

namespace vidava::recorder {

void TVQR3::Timer1Timer() {
  if (mode_ == RecorderMode::Recording) {
    if (!engine_.RecAwaitingReply()) cycleClock_.CycleStarted();
    engine_.SampleTick();
  } else if (mode_ == RecorderMode::Viewing) {
    // The viewer has no port: its ticks only run a scheduled redraw.
    if (redrawPending_) ShowViewWindow();
  } else {
    Timer1->stop();
  }
}

void TVQR3::SerialLink1Trigger(ISerialLink*, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  engine_.SerialLink1Trigger(Msg, TriggerHandle, Data);
}

void TVQR3::SlotDropped(int slot) {
  PaintAddressBox(slot, Qt::red);
}

void TVQR3::NothingLeft() {
  StopRecording();
}

void TVQR3::ControllerLost() {
  Dialogs().Message(this, "One of VQR device loss connection !", "Message");
}

// The port failed under a recording: nothing more can be asked, so the recording ends with
// its file finished, and the port is closed so that the next START opens it afresh. The box
// comes once the engine's event is over, as a modal box inside it would run the next events.
void TVQR3::LinkFailed(const std::string& reason) {
  if (mode_ != RecorderMode::Recording) return;
  StopRecording();
  link_->SetOpen(false);
  const QString text =
      "Recording stopped: the serial port failed (" + QString::fromLocal8Bit(reason.c_str()) + ")";
  QTimer::singleShot(0, this, [this, text] { Dialogs().Message(this, text, "Warning"); });
}

}  // namespace vidava::recorder
