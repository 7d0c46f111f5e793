// The Monitor window's lifecycle: creation, showing, closing, the port.
#include "monitor/VQRMON.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QTimer>

#include "monitor/PanelImage.h"
#include "monitor/ParameterEditor.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/TrendChart.h"
#include "serial/ISerialLink.h"
#include "ui/LineSettings.h"
#include "ui/Naming.h"
#include "ui/Screen.h"
#include "ui/ToolPort.h"
#include "ui/ToolWindow.h"

namespace vidava::monitor {

// Members are initialised in declaration order, and link_ is declared before engine_, so *link_
// already holds the moved-in link when the engine is built. The engine reports back through this
// window's private Listener base.
TVQR2::TVQR2(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent)
    : QWidget(parent),
      settings_(settings),
      link_(std::move(link)),
      engine_(std::make_unique<PollEngine>(*link_, static_cast<PollEngine::Listener&>(*this))),
      chart_(std::make_unique<TrendChart>()) {
  Named(this, "TVQR2");
  setWindowTitle("VQR MONITOR PROGRAM");
  setWindowFlag(Qt::WindowStaysOnTopHint);
  FillScreen(*this);
  setAutoFillBackground(true);
  QPalette white = palette();
  white.setColor(QPalette::Window, Qt::white);
  setPalette(white);
  // The controls have to exist before ConnectHandlers connects to them. ResetMonitor runs only
  // after they are laid out.
  CreateControls();
  ConnectHandlers();
  Layout();
  ResetMonitor();
}

TVQR2::~TVQR2() {
  // The link may outlive nothing of ours: stop its events reaching a half-destroyed window.
  link_->SetOnTrigger({});
}

void TVQR2::ConnectHandlers() {
  for (int slot = 1; slot <= SlotCount; ++slot) {
    connect(Image[slot], &PanelImage::clicked, this, [this, slot] { Image1Click(slot); });
    connect(RunBt[slot], &QPushButton::clicked, this, [this, slot] { RunStopBtClick(slot); });
    // Stop buttons share RunStopBtClick through an offset tag: with four slots, Run of slot 2
    // sends 2 and Stop of slot 2 sends 6.
    connect(StopBt[slot], &QPushButton::clicked, this,
            [this, slot] { RunStopBtClick(slot + SlotCount); });
    connect(ComAddr[slot], &QSpinBox::valueChanged, this, [this, slot] { ComAddr1Change(slot); });
    connect(ErrClearBt[slot], &TShape::mouseDown, this,
            [this, slot] { ErrClearBt1MouseDown(slot); });
  }
  connect(ExitBt2, &QPushButton::clicked, this, &TVQR2::ExitBt2Click);
  connect(DrawBt, &QPushButton::clicked, this, &TVQR2::DrawBtClick);
  connect(Timer1, &QTimer::timeout, this, &TVQR2::Timer1Timer);
  connect(editor_.get(), &ParameterEditor::debugShown, this, [this](bool shown) {
    DebugMess->setVisible(shown);
    ErrMess->setVisible(shown);
  });
  // The destructor clears this callback again because it captures this.
  link_->SetOnTrigger([this](ISerialLink* cp, uint16_t msg, uint16_t handle, uint16_t data) {
    SerialLink1Trigger(cp, msg, handle, data);
  });
}

void TVQR2::showEvent(QShowEvent* event) {
  // Restoring from the task bar is not a new session.
  if (!event->spontaneous()) FormShow();
  QWidget::showEvent(event);
}

void TVQR2::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

// Each non-spontaneous show starts from a reset monitor with the editor, debug texts and chart
// hidden. The address boxes are filled and the port is opened only after every slot has been
// cleared.
void TVQR2::FormShow() {
  ResetMonitor();
  HideEditor();
  DebugMess->hide();
  ErrMess->hide();
  HideChart();
  for (int slot = SlotCount; slot >= 1; --slot) ClearSlot(slot);
  TakeFoundAddresses();
  OpenPort();
}

// Controllers a bus scan found since the last opening go into the address boxes in order.
void TVQR2::TakeFoundAddresses() {
  // The i-th found address goes to slot i + 1, and any beyond SlotCount are dropped. For example,
  // found {5, 9} sets slots 1 and 2 and leaves 3 and 4 as they were. A setValue that changes a box
  // emits valueChanged and so runs ComAddr1Change.
  const std::vector<int> found = settings_.TakeFoundAddresses();
  for (size_t i = 0; i < found.size() && i < SlotCount; ++i)
    ComAddr[static_cast<int>(i) + 1]->setValue(found[i]);
}

bool TVQR2::OpenPort() {
  return OpenToolPort(*link_, settings_.Choice(), engine_->Exchange(), this);
}

// Nothing is connected: what the engine had on the line ends with the old port.
bool TVQR2::ReopenPort() {
  engine_->Stop();
  return ReopenToolPort(*link_, settings_.Choice(), engine_->Exchange(), this);
}

void TVQR2::FormClose() {
  // The timer stops first, so no tick can send a request to an engine being stopped or over a
  // closed port.
  Timer1->stop();
  engine_->Stop();
  link_->SetOpen(false);
}

void TVQR2::ExitBt2Click() {
  close();
}

void TVQR2::SerialLink1Trigger(ISerialLink*, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
  engine_->SerialLink1Trigger(Msg, TriggerHandle, Data);
}

void TVQR2::Timer1Timer() {
  // With no slot connected the tick does nothing. When no reply is pending it sends the next
  // request and skips the trend, so TrendTick runs only on ticks that find a reply still
  // outstanding.
  if (engine_->ConnectedCount() == 0) return;
  if (!engine_->Exchange().AwaitingReply()) return engine_->SendNextRequest();
  TrendTick();
}

}  // namespace vidava::monitor
