#pragma once

#include <QWidget>
#include <memory>

namespace vidava {

class ISerialLink;
class ILineSettings;

// The Recorder window "VQR TEMPERATURE RECORDER".
class TVQR3 : public QWidget {
  Q_OBJECT
 public:
  TVQR3(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent = nullptr);
  ~TVQR3() override;

  ISerialLink& SerialLink1() { return *link_; }

 private:
  const ILineSettings& settings_;
  std::unique_ptr<ISerialLink> link_;
};

}  // namespace vidava
