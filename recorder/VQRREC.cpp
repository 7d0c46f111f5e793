#include "recorder/VQRREC.h"

#include <QCloseEvent>

#include "ui/LineSettings.h"
#include "ui/Naming.h"
#include "ui/ToolPort.h"
#include "serial/ISerialLink.h"

namespace vidava {

TVQR3::TVQR3(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint),
      settings_(settings),
      link_(std::move(link)) {
  Named(this, "TVQR3");
  setWindowTitle("VQR TEMPERATURE RECORDER");
}

TVQR3::~TVQR3() = default;

void TVQR3::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  if (!event->spontaneous()) FormShow();
}

void TVQR3::closeEvent(QCloseEvent* event) {
  FormClose();
  QWidget::closeEvent(event);
}

void TVQR3::FormShow() {
  OpenToolPort(*link_, settings_.Choice(), RecTimeoutTicks, RecTimeoutTrigger, this);
}

void TVQR3::FormClose() {
  link_->SetOpen(false);
}

}  // namespace vidava
