// vidava-record: the Recorder without its window, and exports of record files.
#include <unistd.h>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>

#include "record/HeadlessRecorder.h"
#include "record/MqttPublisher.h"
#include "record/RecordOptions.h"
#include "recording/CsvExport.h"
#include "recording/PngExport.h"
#include "recording/RecordReader.h"
#include "serial/TSerialLink.h"
#include "ui/SettingsFile.h"

namespace vidava::recorder {
namespace {

constexpr int ExitFailed = 1;
constexpr int ExitBadArguments = 2;

int Failed(const std::string& reason) {
  std::cerr << "vidava-record: " << reason << "\n";
  return ExitFailed;
}

std::string RefusalText(const std::string& path, RecordReader::Refusal why) {
  switch (why) {
    case RecordReader::Refusal::Empty:
      return path + " is empty, not a record file";
    case RecordReader::Refusal::NoHeader:
      return path + " is not a record file: its first line is no record header";
    case RecordReader::Refusal::NoDataLine:
      return path + " holds no complete data line: the recording has no cycle to export";
    case RecordReader::Refusal::BrokenFirstLine:
    case RecordReader::Refusal::None:
      break;
  }
  return path + ": line 2 is broken";
}

// Opens the record file of an export; false (with the reason said) when it cannot be read.
// A tail cut short is no failure, but the reader is told what was left out.
bool OpenRecord(const std::string& path, RecordReader& reader) {
  if (std::filesystem::is_directory(path)) {
    Failed(path + " is a folder, not a record file");
    return false;
  }
  if (!std::ifstream(path)) {
    Failed("cannot open " + path + ": " + std::strerror(errno));
    return false;
  }
  try {
    if (!reader.Open(path)) {
      Failed(RefusalText(path, reader.Refused()));
      return false;
    }
  } catch (const std::exception& error) {
    Failed(error.what());
    return false;
  }
  if (reader.SkippedBytes() > 0)
    std::cerr << "vidava-record: " << path << ": the last " << reader.SkippedBytes()
              << " bytes are no complete line (a recording cut short) and are left out\n";
  return true;
}

// The date of the first line: given, or counted back from the file's last change, with
// where it came from said on stderr, since a copied file's last change may mislead.
QDate CsvFirstDate(const RecordOptions& options, const RecordReader& reader) {
  if (options.date) {
    std::cerr << "vidava-record: the first line's date is "
              << options.date->toString(Qt::ISODate).toStdString() << ", from --date\n";
    return *options.date;
  }
  const QDateTime changed = QFileInfo(QString::fromStdString(options.recordFile)).lastModified();
  std::cerr << "vidava-record: the dates are counted back from the file's last change, "
            << changed.toString("yyyy-MM-dd HH:mm:ss").toStdString()
            << "; give --date YYYY-MM-DD (the first line's date) where the file was copied or "
               "changed since it was recorded\n";
  return FirstLineDate(reader, changed);
}

int ExportCsv(const RecordOptions& options) {
  RecordReader reader;
  if (!OpenRecord(options.recordFile, reader)) return ExitFailed;
  try {
    WriteCsv(reader, CsvFirstDate(options, reader), std::cout, options.unit);
  } catch (const std::exception& error) {
    std::cout.flush();
    return Failed(options.recordFile + ": " + error.what());
  }
  std::cout.flush();
  return std::cout ? 0
                   : Failed(std::string("cannot write the CSV to standard output: ") +
                            std::strerror(errno));
}

// A service or root has no session folder; Qt would warn on every run and fall back to a
// folder of its own. A private folder for the run keeps the output to what matters.
class RuntimeFolder {
 public:
  RuntimeFolder() {
    if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR")) return;
    std::string folder = (std::filesystem::temp_directory_path() / "vidava-record-XXXXXX");
    if (!mkdtemp(folder.data())) return;
    folder_ = folder;
    qputenv("XDG_RUNTIME_DIR", QByteArray::fromStdString(folder_));
  }
  ~RuntimeFolder() {
    std::error_code ignored;
    if (!folder_.empty()) std::filesystem::remove_all(folder_, ignored);
  }

 private:
  std::string folder_;
};

int ExportPng(int argc, char** argv, const RecordOptions& options) {
  // Drawing text needs a GUI application; no display is needed for an image.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  const RuntimeFolder runtime;
  QGuiApplication app(argc, argv);
  RecordReader reader;
  if (!OpenRecord(options.recordFile, reader)) return ExitFailed;
  QImage image;
  try {
    const std::string_view symbol = options.unit ? UnitSymbol(*options.unit) : "";
    const QString unit = QString::fromUtf8(symbol.data(), static_cast<qsizetype>(symbol.size()));
    image = RecordChartImage(reader, std::filesystem::path(options.recordFile).filename().string(),
                             options.width, unit);
  } catch (const std::exception& error) {
    return Failed(options.recordFile + ": " + error.what());
  }
  QFile png(QString::fromStdString(options.pngFile));
  if (!png.open(QIODevice::WriteOnly) || !image.save(&png, "PNG") || !png.flush())
    return Failed("cannot write " + options.pngFile + ": " + png.errorString().toStdString());
  return 0;
}

int Record(int argc, char** argv, const RecordOptions& options) {
  LineChoice stored;
  try {
    stored = LoadSettingsFile();
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
  if (std::filesystem::is_directory(options.out))
    return Failed(options.out + " is a folder: --out takes a file name, such as " +
                  (std::filesystem::path(options.out) / "plant.txt").string());
  // A name with time fields never replaces a file: a taken one gets the next free number.
  std::error_code unknown;  // a name that cannot be checked fails at its creation, with why
  if (!options.force && !HasTimeFields(options.out) &&
      std::filesystem::exists(options.out, unknown)) {
    std::cerr << "vidava-record: " << options.out
              << " exists: add --force to replace it, or choose another --out\n";
    return ExitBadArguments;
  }
  options.MapDevice();
  if (options.mqtt) {
    if (const std::string why = MqttPublisher::SetupProblem(*options.mqtt, options.mqttLogin);
        !why.empty()) {
      std::cerr << "vidava-record: " << why << "\n";
      return ExitBadArguments;
    }
  }

  // Blocked before the link's threads start; the file is finished on the UI thread.
  const int stopSignals = StopSignals();
  if (stopSignals < 0) return Failed("cannot watch for SIGINT and SIGTERM");
  QCoreApplication app(argc, argv);
  TSerialLink link;
  HeadlessRecorder recorder(link, std::cerr, isatty(STDERR_FILENO) == 1);
  // Queued: a recording can end inside Start, before the event loop runs.
  recorder.onEnded = [&app](int code) {
    QTimer::singleShot(0, &app, [code] { QCoreApplication::exit(code); });
  };
  std::optional<MqttPublisher> publisher;
  if (options.mqtt) {
    publisher.emplace(*options.mqtt, options.mqttLogin, options.addresses, options.interval,
                      std::cerr);
    recorder.onCycle = [&](const QDateTime& time, const std::vector<StationReading>& readings) {
      publisher->PublishCycle(time, readings);
    };
    recorder.onStationState = [&](int address, bool lost) {
      publisher->StationState(address, lost);
    };
  }
  const LineChoice line = options.LineFrom(stored);
  try {
    recorder.Start(line, {options.addresses, options.interval, options.out, options.rotation,
                          options.force, options.rejoin.value_or(RecordOptions::DefaultRejoin)});
    // Once the recording runs, so the broker hears "online" only from a recorder that records.
    if (publisher) publisher->Start();
  } catch (const SerialError& error) {
    // The link's reason names the device; a COMn is named too, to say which device it was.
    return Failed("cannot open " + options.PortName(line) + ": " + error.what() +
                  PortAdvice(error));
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
  QSocketNotifier stop(stopSignals, QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, [&] {
    stop.setEnabled(false);
    try {
      recorder.Finish();
    } catch (const std::exception& error) {
      std::cerr << "vidava-record: " << error.what() << "\n";
      return QCoreApplication::exit(ExitFailed);
    }
    QCoreApplication::exit(0);
  });
  const int code = QCoreApplication::exec();
  // After the file is finished, so a broker that is slow to answer cannot cost its End.
  if (publisher) publisher->Stop();
  ::close(stopSignals);
  return code;
}

}  // namespace
}  // namespace vidava::recorder

int main(int argc, char** argv) {
  using namespace vidava::recorder;
  RecordOptions options;
  try {
    options = ParseRecordArguments({argv + 1, argv + argc});
  } catch (const ArgumentError& error) {
    std::cerr << "vidava-record: " << error.what() << "\n";
    return ExitBadArguments;
  }
  switch (options.mode) {
    case RecordOptions::Mode::Help:
      std::cout << RecordHelpText();
      return 0;
    case RecordOptions::Mode::Csv:
      return ExportCsv(options);
    case RecordOptions::Mode::Png:
      return ExportPng(argc, argv, options);
    case RecordOptions::Mode::Record:
      break;
  }
  return Record(argc, argv, options);
}
