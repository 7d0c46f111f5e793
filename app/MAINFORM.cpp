#include "app/MAINFORM.h"

namespace vidava {

TVQR0::TVQR0(QWidget* parent) : QMainWindow(parent) {
  setObjectName("TVQR0");
  setWindowTitle("VQR COMMUNICATION PROGRAM");
}

}  // namespace vidava
