#include "app/Jpeg.h"

// Placeholder until the libjpeg decoder lands.
namespace vidava {

QImage DecodeJpeg(const QByteArray&, QString* error) {
  if (error) *error = "not implemented";
  return {};
}

QImage LoadPicture(const QString&) { return {}; }

}  // namespace vidava
