// Draws the program's pictures and writes them into a folder:
//   vidava-draw-pictures <resources folder>
// JPEGs are encoded with libjpeg, the icons and the logo are PNG.
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>
#include <vector>
// jpeglib.h needs size_t and FILE declared before it.
#include <jpeglib.h>

#include "resources/Art.h"

namespace {

bool WriteJpeg(const QImage& picture, const QString& path) {
  const QImage rgb = picture.convertToFormat(QImage::Format_RGB888);
  FILE* out = std::fopen(QFile::encodeName(path).constData(), "wb");
  if (!out) return false;
  jpeg_compress_struct info{};
  jpeg_error_mgr errors{};
  info.err = jpeg_std_error(&errors);
  jpeg_create_compress(&info);
  jpeg_stdio_dest(&info, out);
  info.image_width = static_cast<JDIMENSION>(rgb.width());
  info.image_height = static_cast<JDIMENSION>(rgb.height());
  info.input_components = 3;
  info.in_color_space = JCS_RGB;
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 94, TRUE);
  // Full chroma resolution keeps the thin red and green digits clean.
  for (int i = 0; i < info.num_components; ++i)
    info.comp_info[i].h_samp_factor = info.comp_info[i].v_samp_factor = 1;
  jpeg_start_compress(&info, TRUE);
  while (info.next_scanline < info.image_height) {
    JSAMPROW row = const_cast<uchar*>(rgb.constScanLine(static_cast<int>(info.next_scanline)));
    jpeg_write_scanlines(&info, &row, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  return std::fclose(out) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: vidava-draw-pictures <resources folder>\n");
    return 2;
  }
  const QDir dir(QString::fromLocal8Bit(argv[1]));
  using namespace vidava::art;
  bool ok = dir.mkpath("pictures") && dir.mkpath("icons");
  ok = ok && WriteJpeg(ControllerGroup(), dir.filePath("pictures/group.jpg"));
  ok = ok && WriteJpeg(FrontPanel(false), dir.filePath("pictures/panel.jpg"));
  ok = ok && Logo().save(dir.filePath("pictures/logo.png"));
  const std::vector<std::pair<const char*, QImage>> icons = {
      {"protocol", ProtocolIcon()}, {"monitor", MonitorIcon()}, {"recorder", RecorderIcon()},
      {"tester", TesterIcon()},     {"tuning", TuningIcon()},   {"exit", ExitIcon()},
      {"about", AboutIcon()}};
  for (const auto& [name, icon] : icons)
    ok = ok && icon.save(dir.filePath(QString("icons/%1.png").arg(name)));
  // Installed under share/icons/hicolor for desktop menus.
  ok = ok && dir.mkpath("icons/program");
  for (const int size : {16, 24, 32, 48, 64, 128, 256})
    ok = ok && ProgramIcon(size).save(dir.filePath(QString("icons/program/%1.png").arg(size)));
  if (!ok) std::fprintf(stderr, "vidava-draw-pictures: could not write into %s\n", argv[1]);
  return ok ? 0 : 1;
}
