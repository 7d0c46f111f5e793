#pragma once

#include <QMainWindow>

namespace vidava {

// The main window "VQR COMMUNICATION PROGRAM".
class TVQR0 : public QMainWindow {
  Q_OBJECT
 public:
  explicit TVQR0(QWidget* parent = nullptr);
};

}  // namespace vidava
