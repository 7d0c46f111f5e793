/*
 * Checks the JPEG decoder on the program's built-in pictures, read from Qt resource paths, and on
 * five damaged inputs. Each damaged input must yield a null image together with a non-empty error
 * text.
 */
#include <gtest/gtest.h>

#include <QFile>

#include "ui/Jpeg.h"

namespace vidava {
namespace {

// Reads a resource whole. A failed open is recorded as a test failure, but the function still
// returns what the read gave, so the calling test carries on.
QByteArray Resource(const QString& path) {
  QFile file(path);
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
  return file.readAll();
}

TEST(Jpeg, DecodesTheProgramsPicturesAtTheirDesignSizes) {
  EXPECT_EQ(LoadPicture(":/pictures/group.jpg").size(), QSize(280, 150));
  const QImage panel = LoadPicture(":/pictures/panel.jpg");
  ASSERT_EQ(panel.size(), QSize(163, 162));
  // The display window is dark glass, not a decoding artefact.
  EXPECT_LT(qGray(panel.pixel(80, 50)), 40);
}

struct BadPicture {
  const char* name;
  QByteArray (*bytes)();
};

class JpegDamage : public ::testing::TestWithParam<BadPicture> {};

TEST_P(JpegDamage, GivesANullImageAndAReason) {
  QString error;
  const QImage image = DecodeJpeg(GetParam().bytes(), &error);
  EXPECT_TRUE(image.isNull());
  EXPECT_FALSE(error.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, JpegDamage,
    ::testing::Values(
        BadPicture{"Truncated", [] { return Resource(":/pictures/group.jpg").left(2000); }},
        BadPicture{"HeaderOnly", [] { return Resource(":/pictures/panel.jpg").left(20); }},
        BadPicture{"Garbage", [] { return QByteArray(4096, '\x5a'); }},
        BadPicture{"Empty", [] { return QByteArray(); }},
        BadPicture{"CorruptBody",
                   [] {
                     QByteArray data = Resource(":/pictures/panel.jpg");
                     // From the middle onward, every seventh byte is set to 0xFF. The loop stops
                     // two bytes short of the end, so the file's last two bytes stay as they were.
                     for (qsizetype i = data.size() / 2; i < data.size() - 2; i += 7)
                       data[i] = '\xff';
                     return data;
                   }}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava
