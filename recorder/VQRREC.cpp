#include "recorder/VQRREC.h"

#include "app/LineSettings.h"
#include "serial/ISerialLink.h"

namespace vidava {

TVQR3::TVQR3(const ILineSettings& settings, std::unique_ptr<ISerialLink> link, QWidget* parent)
    : QWidget(parent), settings_(settings), link_(std::move(link)) {
  setObjectName("TVQR3");
  setWindowTitle("VQR TEMPERATURE RECORDER");
}

TVQR3::~TVQR3() = default;

}  // namespace vidava
