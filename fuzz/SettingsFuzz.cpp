// The settings file reader: whatever the file holds, the groups get an item that exists, or the
// error box gets a text; and what it reads, it writes back the same.
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>

#include "fuzz/FuzzCheck.h"
#include "ui/SettingsCode.h"
#include "ui/SettingsFile.h"

using namespace vidava;

namespace {

bool Exists(int index, int itemCount) {
  return index >= 0 && index < itemCount;
}

bool Same(const LineChoice& a, const LineChoice& b) {
  return a.ComPort == b.ComPort && a.ComBaudRate == b.ComBaudRate && a.ComParity == b.ComParity &&
         a.ComBitLen == b.ComBitLen && a.ComStopBit == b.ComStopBit;
}

// The first line (up to a line feed, without the CR and LF that end it) if it is a plain
// decimal number that an int holds.
std::optional<int> PlainCode(std::string_view text) {
  std::string_view line = text.substr(0, text.find('\n'));
  while (line.ends_with('\r')) line.remove_suffix(1);
  if (line.empty() || line.size() > 9) return std::nullopt;
  int value = 0;
  for (char c : line) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

const QString& ScratchFile() {
  // In memory where the system offers it: the target writes and reads a file per input.
  static QTemporaryDir dir(QDir("/dev/shm").exists() ? "/dev/shm/vidava-fuzz-XXXXXX"
                                                     : QDir::tempPath() + "/vidava-fuzz-XXXXXX");
  static const QString path = QDir(dir.path()).filePath("SETVQR.$$$");
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString& path = ScratchFile();
  {
    QFile file(path);
    FUZZ_REQUIRE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    FUZZ_REQUIRE(file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size)) ==
                 static_cast<qint64>(size));
  }
  LineChoice choice;
  try {
    choice = LoadSettingsFile(path);
  } catch (const std::runtime_error& e) {
    FUZZ_REQUIRE(*e.what() != '\0');  // the error box always has something to say
    FUZZ_REQUIRE(!PlainCode(fuzz::AsText(data, size)));
    return 0;
  }
  FUZZ_REQUIRE(Exists(choice.ComPort, kPortItems));
  FUZZ_REQUIRE(Exists(choice.ComBaudRate, kBaudItems));
  FUZZ_REQUIRE(Exists(choice.ComParity, kParityItems));
  FUZZ_REQUIRE(Exists(choice.ComBitLen, kBitLenItems));
  FUZZ_REQUIRE(Exists(choice.ComStopBit, kStopBitItems));
  if (const auto code = PlainCode(fuzz::AsText(data, size)))
    FUZZ_REQUIRE(Same(choice, DecodeSettingsCode(*code)));

  // OK writes what was read; the next start reads the same choices back.
  SaveSettingsFile(choice, path);
  FUZZ_REQUIRE(Same(LoadSettingsFile(path), choice));
  return 0;
}
