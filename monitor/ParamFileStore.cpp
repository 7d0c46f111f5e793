// Saving and reading the parameter file.
#include "monitor/ParamFileStore.h"

#include <QFile>
#include <QSaveFile>

namespace vidava::monitor {
namespace {

// Files are read in pieces, so an oversized file costs no more memory than a good one.
constexpr qint64 ReadChunk = 4096;

QString Failure(const QString& path, const QString& reason) {
  return QString("I/O error: %1: %2").arg(path, reason);
}

}  // namespace

QString SaveParamFile(const QString& path, const ParamBytes& buffer, int marker,
                      const std::function<void(int)>& progress) {
  QSaveFile file(path);
  // Unbuffered: a buffered write that fails only while committing still gets committed.
  if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
    return Failure(path, file.errorString());
  }
  for (int k = 0; k < ParamFileLines; ++k) {
    const std::string line = ParamFileLine(buffer, marker, k);
    if (file.write(line.data(), static_cast<qint64>(line.size())) !=
        static_cast<qint64>(line.size())) {
      return Failure(path, file.errorString());  // the QSaveFile discards its temporary file
    }
    if (k < ParamFileLines - 1) progress((k + 1) * ParamEntriesPerLine - 1);
  }
  if (!file.commit()) return Failure(path, file.errorString());
  return {};
}

ParamFileContent ReadParamFile(const QString& path, const std::function<void(int)>& progress) {
  ParamFileContent content;
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    content.error = Failure(path, file.errorString());
    return content;
  }
  for (;;) {
    const QByteArray chunk = file.read(ReadChunk);
    if (chunk.isEmpty()) break;
    content.parsed.Feed(std::string_view(chunk.constData(), static_cast<size_t>(chunk.size())));
    progress(content.parsed.Pairs());
  }
  if (file.error() != QFileDevice::NoError) content.error = Failure(path, file.errorString());
  return content;
}

}  // namespace vidava::monitor
