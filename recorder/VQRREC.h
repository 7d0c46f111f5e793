#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

namespace vidava {

class ISerialLink;
class ILineSettings;

// The Recorder window "VQR TEMPERATURE RECORDER". It holds its port open while shown, so the
// main window's one-tool rule sees it communicating.
class TVQR3 : public QWidget {
  Q_OBJECT
 public:
  TVQR3(const ILineSettings& settings, std::unique_ptr<ISerialLink> link,
        QWidget* parent = nullptr);
  ~TVQR3() override;

  ISerialLink& SerialLink1() { return *link_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void FormShow();
  void FormClose();

  const ILineSettings& settings_;
  std::unique_ptr<ISerialLink> link_;
  // Reply time-out of the sampling exchange, in ticks of the link.
  uint16_t RecTimeoutTicks = 9;
  uint16_t RecTimeoutTrigger = 0;
};

}  // namespace vidava
