#include "ui/SettingsFile.h"

#include <QFile>
#include <QSaveFile>
#include <optional>
#include <stdexcept>

#include "ui/SettingsCode.h"

namespace vidava {

namespace {

[[noreturn]] void Fail(const QString& what, const QString& path, const QString& reason) {
  throw std::runtime_error(QString("%1 %2: %3").arg(what, path, reason).toStdString());
}

// The first line without its line end; an empty file has an empty first line.
std::optional<QString> ReadFirstLine(const QString& path) {
  QFile file(path);
  if (!file.exists()) return std::nullopt;
  if (!file.open(QIODevice::ReadOnly)) Fail("Cannot read", path, file.errorString());
  // A settings line is a handful of digits; the cap keeps a stray huge file from being loaded.
  QByteArray line = file.readLine(64);
  if (line.isEmpty() && file.error() != QFile::NoError)
    Fail("Cannot read", path, file.errorString());
  while (line.endsWith('\n') || line.endsWith('\r')) line.chop(1);
  return QString::fromLatin1(line);
}

}  // namespace

LineChoice LoadSettingsFile(const QString& path) {
  return ParseSettingsLine(ReadFirstLine(path));
}

void SaveSettingsFile(const LineChoice& choice, const QString& path) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly)) Fail("Cannot create", path, file.errorString());
  file.write(QByteArray::number(EncodeSettingsCode(choice)) + "\r\n");
  if (!file.commit()) Fail("Cannot write", path, file.errorString());
}

}  // namespace vidava
