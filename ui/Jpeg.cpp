#include "ui/Jpeg.h"

#include <QFile>
#include <csetjmp>
#include <cstdio>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

namespace vidava {

namespace {

// libjpeg's default error handler calls exit(); ours jumps back to the decoder instead.
struct JumpingErrorManager {
  jpeg_error_mgr pub;
  std::jmp_buf jump;
  char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr info) {
  auto* manager = reinterpret_cast<JumpingErrorManager*>(info->err);
  (*info->err->format_message)(info, manager->message);
  std::longjmp(manager->jump, 1);
}

// Warnings (e.g. a premature end of data) would leave a half-grey picture; treat them as
// errors so a damaged picture is reported rather than shown.
void OnJpegWarning(j_common_ptr info, int level) {
  if (level < 0) OnJpegError(info);
}

// Everything that must survive the longjmp lives outside this function's locals.
bool DecodeInto(jpeg_decompress_struct& info, JumpingErrorManager& errors, const QByteArray& data,
                QImage& image) {
  if (setjmp(errors.jump)) return false;
  jpeg_create_decompress(&info);
  jpeg_mem_src(&info, reinterpret_cast<const unsigned char*>(data.constData()),
               static_cast<unsigned long>(data.size()));
  jpeg_read_header(&info, TRUE);
  info.out_color_space = JCS_RGB;
  jpeg_start_decompress(&info);
  if (info.output_components != 3) {
    std::snprintf(errors.message, sizeof errors.message, "Unsupported JPEG colour layout");
    return false;
  }
  image = QImage(static_cast<int>(info.output_width), static_cast<int>(info.output_height),
                 QImage::Format_RGB888);
  if (image.isNull()) {
    std::snprintf(errors.message, sizeof errors.message, "JPEG picture too large");
    return false;
  }
  while (info.output_scanline < info.output_height) {
    JSAMPROW row = image.scanLine(static_cast<int>(info.output_scanline));
    jpeg_read_scanlines(&info, &row, 1);
  }
  jpeg_finish_decompress(&info);
  return true;
}

}  // namespace

QImage DecodeJpeg(const QByteArray& data, QString* error) {
  jpeg_decompress_struct info{};
  JumpingErrorManager errors{};
  info.err = jpeg_std_error(&errors.pub);
  errors.pub.error_exit = OnJpegError;
  errors.pub.emit_message = OnJpegWarning;
  QImage image;
  const bool ok = !data.isEmpty() && DecodeInto(info, errors, data, image);
  jpeg_destroy_decompress(&info);
  if (ok) return image.convertToFormat(QImage::Format_RGB32);
  if (error) *error = data.isEmpty() ? QString("Empty JPEG data") : QString(errors.message);
  return {};
}

QImage LoadPicture(const QString& resourcePath) {
  QFile file(resourcePath);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return DecodeJpeg(file.readAll());
}

}  // namespace vidava
