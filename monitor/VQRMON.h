#pragma once

#include <QWidget>
#include <memory>

namespace vidava {

class ISerialLink;
class ILineSettings;

// The Monitor window "VQR MONITOR PROGRAM".
class TVQR2 : public QWidget {
  Q_OBJECT
 public:
  TVQR2(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent = nullptr);
  ~TVQR2() override;

  ISerialLink& SerialLink1() { return *link_; }

 private:
  const ILineSettings& settings_;
  std::unique_ptr<ISerialLink> link_;
};

}  // namespace vidava
