#include "app/VQRSET.h"

#include <QAbstractButton>
#include <QCursor>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QVBoxLayout>
#include <stdexcept>

#include "app/PortProbe.h"
#include "app/RadioGroup.h"
#include "serial/PortMap.h"
#include "ui/ErrorBox.h"
#include "ui/Naming.h"
#include "ui/SettingsFile.h"

namespace vidava {

namespace {

// "COM2: /dev/ttyUSB1", with the reason when the port cannot be used (or "answers" for a
// network port that did) and, one a line, the adapter's names under /dev/serial/by-id that
// tell two adapters apart.
QString PortToolTip(int comNumber, const ComPortInfo& info) {
  QString tip = QString("COM%1: %2")
                    .arg(comNumber)
                    .arg(QString::fromStdString(info.device.empty() ? info.problem : info.device));
  if (!info.device.empty() && !info.problem.empty())
    tip += " (" + QString::fromStdString(info.problem) + ")";
  if (info.answers) tip += " (answers)";
  for (const std::string& name : info.byIdNames) tip += "\n" + QString::fromStdString(name);
  if (!info.latency.empty()) tip += "\n" + QString::fromStdString(info.latency);
  return tip;
}

}  // namespace

TVQR1::TVQR1(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint) {
  Named(this, "TVQR1");
  setWindowTitle("COMPORT PROTOCOL");
  CreateControls();
  CreateScanControls();
  ArrangeControls();
  connect(OKBt1, &QPushButton::clicked, this, &TVQR1::OKBt1Click);
  for (int i = 0; i < ComPort->Count(); ++i) ComPort->Item(i)->installEventFilter(this);
  probe_ = new PortProbe(this);
  connect(probe_, &PortProbe::Described, this, &TVQR1::PortDescribed);
}

void TVQR1::CreateControls() {
  // Created first so that it heads the tab order.
  OKBt1 = Named(new QPushButton("OK", this), "OKBt1");
  ComSetLB = Named(new QLabel("COM PORT SETTING", this), "ComSetLB");
  QFont bold = ComSetLB->font();
  bold.setBold(true);
  ComSetLB->setFont(bold);
  ComPort =
      new RadioGroup("ComPort", "ComPort",
                     {"COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8"}, 4, 0, this);
  ComPort->setAccessibleName("Serial port");
  ComBaudRate =
      new RadioGroup("ComBaudRate", "Baud Rate",
                     {"2400bps", "4800bps", "9600bps", "19200bps", "38400bps"}, 3, 2, this);
  ComParity = new RadioGroup("ComParity", "Parity Bit", {"None", "Even", "Odd"}, 3, 1, this);
  ComBitLen = new RadioGroup("ComBitLen", "Bit Length", {"7 bits", "8 bits"}, 2, 0, this);
  ComStopBit = new RadioGroup("ComStopBit", "Stop Bit", {"1 bit", "2 bits"}, 2, 0, this);
}

// Groups stacked, the two two-item groups side by side, OK centred below; never smaller than
// the design size.
void TVQR1::ArrangeControls() {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(ComSetLB);
  layout->addWidget(ComPort);
  layout->addWidget(ComBaudRate);
  layout->addWidget(ComParity);
  auto* frameBits = new QHBoxLayout;
  frameBits->addWidget(ComBitLen);
  frameBits->addWidget(ComStopBit);
  layout->addLayout(frameBits);
  layout->addLayout(ScanSection());
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(OKBt1);
  buttons->addStretch();
  layout->addLayout(buttons);
  setFixedSize(sizeHint().expandedTo(QSize(324, 286)));
}

LineChoice TVQR1::Choice() const {
  return {ComPort->ItemIndex(), ComBaudRate->ItemIndex(), ComParity->ItemIndex(),
          ComBitLen->ItemIndex(), ComStopBit->ItemIndex()};
}

void TVQR1::SetChoice(const LineChoice& choice) {
  ComStopBit->SetItemIndex(choice.ComStopBit);
  ComBitLen->SetItemIndex(choice.ComBitLen);
  ComParity->SetItemIndex(choice.ComParity);
  ComBaudRate->SetItemIndex(choice.ComBaudRate);
  ComPort->SetItemIndex(choice.ComPort);
}

void TVQR1::LoadSettings() {
  SetChoice(LoadSettingsFile());
}

void TVQR1::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  FormShow();
}

void TVQR1::FormShow() {
  DescribePorts();
  UpdateScanBt();
  OKBt1->setFocus();
}

// The device behind each COMn changes as adapters come and go, so it is looked up anew each
// time the dialog opens; only whether it exists, since opening a tty raises DTR and RTS.
void TVQR1::DescribePorts() {
  for (int i = 0; i < ComPort->Count(); ++i)
    ComPort->Item(i)->setToolTip(PortToolTip(i + 1, LocateComPort(i + 1)));
}

// Whether a port is in use or permitted takes an opening, done only for the port the user
// points at. The button shows what is known at once; the answer follows when the probe ends
// (a device server may take seconds), and replaces the tip if it is still shown.
bool TVQR1::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::ToolTip) {
    for (int i = 0; i < ComPort->Count(); ++i) {
      if (ComPort->Item(i) == watched) probe_->Probe(i + 1, LocateComPort(i + 1));
    }
  }
  return QDialog::eventFilter(watched, event);
}

void TVQR1::PortDescribed(int comNumber, const ComPortInfo& info) {
  QAbstractButton* button = ComPort->Item(comNumber - 1);
  const QString tip = PortToolTip(comNumber, info);
  button->setToolTip(tip);
  if (QToolTip::isVisible() && button->underMouse())
    QToolTip::showText(QCursor::pos(), tip, button);
}

void TVQR1::OKBt1Click() {
  try {
    SaveSettingsFile(Choice());
  } catch (const std::exception& error) {
    ShowErrorBox(error, this);
    return;
  }
  hide();
}

}  // namespace vidava
