// The settings dialog's bus scan: "Find controllers" asks every address at the groups'
// settings (or at all of them), lists what answers, and a chosen controller's settings go
// into the groups.
#include <QCheckBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <chrono>
#include <utility>

#include "app/RadioGroup.h"
#include "app/VQRSET.h"
#include "scan/ScanPlan.h"
#include "scan/ScanReport.h"
#include "serial/ISerialLink.h"
#include "ui/Naming.h"
#include "ui/ToolPort.h"

namespace vidava {

namespace {

constexpr auto ScanBtCheck = std::chrono::milliseconds(250);

QString FoundText(const scan::FoundController& f) {
  return QString::fromStdString(
      "Address " + std::to_string(f.address) + ": " + scan::LineText(f.line) + ", firmware " +
      scan::FirmwareText(f.firmware) + ", " + scan::InputTypeText(f.inputType) + ", PV " +
      scan::DegreesText(f.pv));
}

}  // namespace

TVQR1::~TVQR1() {
  if (scan_) scan_->Stop();
  if (scanLink_) scanLink_->SetOpen(false);
}

void TVQR1::CreateScanControls() {
  ScanBt = Named(new QPushButton("Find controllers", this), "ScanBt");
  ScanBt->setAccessibleName("Find the controllers on the bus");
  ScanAllCk = Named(new QCheckBox("All settings", this), "ScanAllCk");
  ScanAllCk->setAccessibleName("Try every line setting");
  ScanStopBt = Named(new QPushButton("Stop", this), "ScanStopBt");
  ScanStopBt->setAccessibleName("Stop finding controllers");
  ScanStopBt->setEnabled(false);
  ScanProgress = Named(new QProgressBar(this), "ScanProgress");
  ScanProgress->setAccessibleName("Scan progress");
  ScanProgress->setValue(0);
  ScanList = Named(new QListWidget(this), "ScanList");
  ScanList->setAccessibleName("Controllers found");
  // Room for six controllers of the longest kind; more scroll.
  const QFontMetrics metrics = ScanList->fontMetrics();
  const int frame = 2 * ScanList->frameWidth();
  ScanList->setFixedHeight(metrics.lineSpacing() * 6 + frame);
  ScanList->setMinimumWidth(
      metrics.horizontalAdvance("Address 247: 38400 8N2, firmware 1.20, JPt100-2, PV -199.9") +
      frame + metrics.averageCharWidth() * 2);
  connect(ScanBt, &QPushButton::clicked, this, &TVQR1::ScanBtClick);
  connect(ScanStopBt, &QPushButton::clicked, this, &TVQR1::ScanStopBtClick);
  connect(ScanList, &QListWidget::currentRowChanged, this, &TVQR1::ScanListClick);
  scanBtTimer_.setInterval(ScanBtCheck);
  connect(&scanBtTimer_, &QTimer::timeout, this, &TVQR1::UpdateScanBt);
}

QLayout* TVQR1::ScanSection() {
  auto* section = new QVBoxLayout;
  auto* row = new QHBoxLayout;
  row->addWidget(ScanBt);
  row->addWidget(ScanAllCk);
  row->addStretch();
  row->addWidget(ScanStopBt);
  section->addLayout(row);
  section->addWidget(ScanProgress);
  section->addWidget(ScanList);
  return section;
}

void TVQR1::SetScanLink(std::unique_ptr<ISerialLink> link) {
  scanLink_ = std::move(link);
  scan::ScanEngine::Listener& listener = *this;
  scan_ = std::make_unique<scan::ScanEngine>(*scanLink_, listener);
  scanLink_->SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t data) {
    scan_->SerialLink1Trigger(msg, handle, data);
  });
  UpdateScanBt();
}

std::vector<int> TVQR1::TakeFoundAddresses() const {
  return std::exchange(foundAddresses_, {});
}

// A scan may start only while no tool holds a port; it is checked while the dialog is shown,
// since a tool can open while it stays on screen.
void TVQR1::UpdateScanBt() {
  const bool scanning = scan_ && scan_->Running();
  ScanBt->setEnabled(scan_ && !scanning && !ToolPortOpen());
  ScanStopBt->setEnabled(scanning);
  if (isVisible() && !scanBtTimer_.isActive()) scanBtTimer_.start();
  if (!isVisible()) scanBtTimer_.stop();
}

void TVQR1::ScanBtClick() {
  if (!scan_ || scan_->Running() || ToolPortOpen()) return;
  const LineChoice line = Choice();
  ScanList->clear();
  listed_.clear();
  ScanProgress->setValue(0);
  scan_->Exchange().SetTimeoutTicks(scan::ScanTimeoutTicks(line));
  if (!OpenToolPort(*scanLink_, line, scan_->Exchange(), this)) return;
  const std::vector<LineChoice> settings =
      ScanAllCk->isChecked() ? scan::AllSettings(line) : std::vector<LineChoice>{line};
  scan_->Start(scan::ParseAddressList("1-247"), settings);
  UpdateScanBt();
}

// A scan ends with the dialog (OK or its close box): nobody would see it or could stop it.
void TVQR1::hideEvent(QHideEvent* event) {
  QDialog::hideEvent(event);
  ScanStopBtClick();
  scanBtTimer_.stop();
}

void TVQR1::ScanStopBtClick() {
  if (!scan_ || !scan_->Running()) return;
  scan_->Stop();
  EndScan();
}

void TVQR1::ScanListClick(int row) {
  if (row < 0 || static_cast<size_t>(row) >= listed_.size()) return;
  LineChoice line = listed_[static_cast<size_t>(row)];
  line.ComPort = ComPort->ItemIndex();
  SetChoice(line);
}

// The port is free again, and the Monitor takes the addresses found at its next opening.
void TVQR1::EndScan() {
  scanLink_->SetOpen(false);
  foundAddresses_.clear();
  for (const scan::FoundController& f : scan_->Found()) foundAddresses_.push_back(f.address);
  for (const int address : scan_->Unreadable())
    ScanList->addItem(QString("Address %1: answers, unreadable").arg(address));
  UpdateScanBt();
}

void TVQR1::Progress(int done, int total) {
  ScanProgress->setMaximum(total);
  ScanProgress->setValue(done);
}

void TVQR1::ControllerFound(const scan::FoundController& found) {
  // Found controllers head the list, in the order found; unreadable addresses follow them.
  ScanList->insertItem(static_cast<int>(listed_.size()), FoundText(found));
  listed_.push_back(found.line);
}

// Listed when the scan ends: an address may still be found at a later setting.
void TVQR1::AddressUnreadable(int, const LineChoice&) {}

void TVQR1::ScanFinished() {
  EndScan();
}

void TVQR1::LinkFailed(const std::string& reason) {
  ScanList->addItem("The port failed: " + QString::fromStdString(reason));
  EndScan();
}

}  // namespace vidava
