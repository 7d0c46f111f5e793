// The Tuning window's lifecycle: creation, showing, closing, the port and its events.
#include "tuner/VQRTUNE.h"

#include <QCloseEvent>
#include <QDoubleSpinBox>
#include <QEventLoop>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

#include "serial/ISerialLink.h"
#include "ui/LineSettings.h"
#include "ui/Naming.h"
#include "ui/Screen.h"
#include "ui/ToolPort.h"
#include "ui/ToolWindow.h"

namespace vidava::tuner {

TVQR5::TVQR5(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      settings_(settings),
      link_(std::move(link)),
      step_(*link_, *this),
      verify_(*link_, *this),
      write_(*link_, *this) {
  Named(this, "TVQR5");
  setWindowTitle("VQR LOOP TUNING");
  FillScreen(*this);
  CreateControls();
  Layout();
  link_->SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t data) {
    SerialLink1Trigger(msg, handle, data);
  });
}

TVQR5::~TVQR5() {
  if (Busy()) RestoreBeforeLeaving();
  // Stop the link's events reaching a half-destroyed window.
  link_->SetOnTrigger({});
}

// The program ends (its main window closed) while the controller is changed: it is put back
// first, as far as it answers within a few time-outs.
void TVQR5::RestoreBeforeLeaving() {
  constexpr int MostMilliseconds = 15000;
  TuneStopBtClick();
  QEventLoop wait;
  QTimer poll;
  connect(&poll, &QTimer::timeout, &wait, [&] {
    if (!Busy()) wait.quit();
  });
  poll.start(20);
  QTimer::singleShot(MostMilliseconds, &wait, &QEventLoop::quit);
  wait.exec();
}

void TVQR5::showEvent(QShowEvent* event) {
  // Restoring from the task bar is not a new session.
  if (!event->spontaneous()) {
    closeWhenIdle_ = false;
    OpenPort();
    EnableControls();
  }
  QWidget::showEvent(event);
}

void TVQR5::closeEvent(QCloseEvent* event) {
  if (Busy()) {
    // The controller is put back first; the window closes when that is done.
    event->ignore();
    closeWhenIdle_ = true;
    TuneStopBtClick();
    return;
  }
  link_->SetOpen(false);
  QWidget::closeEvent(event);
}

void TVQR5::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Layout();
}

// Each engine keeps its own exchange on the one port; each needs the port's timer.
bool TVQR5::OpenPort() {
  if (!OpenToolPort(*link_, settings_.Choice(), step_.Exchange(), this)) return false;
  verify_.Exchange().PortOpened();
  write_.Exchange().PortOpened();
  return true;
}

bool TVQR5::Busy() const {
  return step_.Running() || verify_.Running() || write_.Running();
}

// One engine is on the line at a time; the others' exchanges would drop its reply.
void TVQR5::SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  if (verify_.Running()) return verify_.SerialLink1Trigger(Msg, TriggerHandle, Data);
  if (write_.Running()) return write_.SerialLink1Trigger(Msg, TriggerHandle, Data);
  step_.SerialLink1Trigger(Msg, TriggerHandle, Data);
}

void TVQR5::EnableControls() {
  const bool busy = Busy();
  for (QWidget* control : std::initializer_list<QWidget*>{
           TuneAddr, TuneFrom, TuneTo, TuneLimit, TuneStartBt, TuneVerifyStep, TuneVerifyBt})
    control->setEnabled(!busy);
  TuneWriteBt->setEnabled(!busy && !suggestions_.empty());
  TuneStopBt->setEnabled(step_.Running() || verify_.Running());
}

void TVQR5::CloseWhenRestored() {
  EnableControls();
  if (closeWhenIdle_ && !Busy()) close();
}

void TVQR5::TuneStopBtClick() {
  step_.Stop();
  verify_.Stop();
}

}  // namespace vidava::tuner
