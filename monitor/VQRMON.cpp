#include "monitor/VQRMON.h"

#include "app/LineSettings.h"
#include "serial/ISerialLink.h"

namespace vidava {

TVQR2::TVQR2(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent)
    : QWidget(parent), settings_(settings), link_(std::move(link)) {
  setObjectName("TVQR2");
  setWindowTitle("VQR MONITOR PROGRAM");
}

TVQR2::~TVQR2() = default;

}  // namespace vidava
