#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace vidava {

// Decodes a JPEG with libjpeg. A corrupt or truncated picture gives a null image and the
// reason in *error, never an exit.
QImage DecodeJpeg(const QByteArray& data, QString* error = nullptr);
// Loads and decodes a picture from the program's resources (":/pictures/panel.jpg").
QImage LoadPicture(const QString& resourcePath);

}  // namespace vidava
