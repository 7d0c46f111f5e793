// The Recorder window's lifecycle: creation, showing, closing, the port.
#include "recorder/VQRREC.h"

#include <QCloseEvent>
#include <QShowEvent>
#include <QTimer>

#include "recorder/ChartCanvas.h"
#include "serial/ISerialLink.h"
#include "ui/LineSettings.h"
#include "ui/Naming.h"
#include "ui/Screen.h"
#include "ui/ToolPort.h"
#include "ui/ToolWindow.h"

namespace vidava::recorder {

// engine_ is built on *link_, so link_ must stay declared before engine_ for it to be constructed
// first.
TVQR3::TVQR3(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      settings_(settings),
      link_(std::move(link)),
      engine_(*link_, *this),
      chart_(ScreenWidth) {
  Named(this, "TVQR3");
  setWindowTitle("VQR TEMPERATURE RECORDER");
  FillScreen(*this);
  CreateControls();
  ConnectHandlers();
  Layout();
  link_->SetOnTrigger([this](ISerialLink* cp, uint16_t msg, uint16_t handle, uint16_t data) {
    SerialLink1Trigger(cp, msg, handle, data);
  });
}

TVQR3::~TVQR3() {
  // Stop the link's events reaching a half-destroyed window.
  link_->SetOnTrigger({});
}

void TVQR3::showEvent(QShowEvent* event) {
  // Restoring from the task bar is not a new session.
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

void TVQR3::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TVQR3::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  // Layout runs after the base handler, so it works with the new size.
  Layout();
}

void TVQR3::FormShow() {
  // Every non-spontaneous show resets the chart width and enters Recorder mode, so reopening the
  // window starts afresh.
  chart_.SetScreenWidth(ScreenWidth);
  EnterRecorderMode();
}

bool TVQR3::OpenPort() {
  return OpenToolPort(*link_, settings_.Choice(), engine_.Exchange(), this);
}

bool TVQR3::ReopenPort() {
  LineExchange& exchange = engine_.Exchange();
  // The exchange under way is abandoned first, and the same exchange object is then given to the
  // reopened port.
  exchange.Abandon();
  return ReopenToolPort(*link_, settings_.Choice(), exchange, this);
}

void TVQR3::FormClose() {
  // The port is closed and the timer stopped before the file is finished, so no further tick
  // starts a cycle during finishing.
  link_->SetOpen(false);
  Timer1->stop();
  FinishRecordFile();
}

void TVQR3::ExitBt3Click() {
  // close() goes through closeEvent, so FormClose runs here as it does for the title bar's close.
  close();
}

}  // namespace vidava::recorder
