// The window's side of the sampling engine: the sample timer and the port's events drive it,
// and a controller that has stopped answering turns its address boxes red and is announced.
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "recorder/VQRREC.h"
#include "ui/DialogService.h"

namespace vidava {

void TVQR3::SendSampleRequest() {
  engine_.SendSampleRequest();
}

void TVQR3::Timer1Timer() {
  if (!state_.RecRunning) {
    Timer1->stop();
  } else if (DrawBt->isChecked()) {
    // The viewer has no port: its ticks only run a scheduled redraw.
    if (state_.RedrawPending) ShowViewWindow();
  } else {
    if (!state_.RecAwaitingReply) cycleClock_.CycleStarted();
    engine_.SampleTick();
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

}  // namespace vidava
