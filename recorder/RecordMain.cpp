// vidava-record: the Recorder without its window, and exports of record files.
#include <sys/signalfd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <iostream>

#include "recorder/CsvExport.h"
#include "recorder/HeadlessRecorder.h"
#include "recorder/PngExport.h"
#include "recorder/RecordOptions.h"
#include "recorder/RecordReader.h"
#include "serial/TSerialLink.h"
#include "ui/SettingsFile.h"

namespace vidava {
namespace {

constexpr int ExitFailed = 1;
constexpr int ExitBadArguments = 2;

int Failed(const std::string& reason) {
  std::cerr << "vidava-record: " << reason << "\n";
  return ExitFailed;
}

// Opens the record file of an export; false (with the reason said) when it cannot be read.
// A tail cut short is no failure, but the reader is told what was left out.
bool OpenRecord(const std::string& path, RecordReader& reader) {
  try {
    if (!reader.Open(path)) {
      Failed(path + ": not a record file, or it has no data line");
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

int ExportCsv(const RecordOptions& options) {
  RecordReader reader;
  if (!OpenRecord(options.recordFile, reader)) return ExitFailed;
  try {
    WriteCsv(reader, std::cout);
  } catch (const std::exception& error) {
    std::cout.flush();
    return Failed(options.recordFile + ": " + error.what());
  }
  std::cout.flush();
  return std::cout ? 0 : Failed("cannot write the CSV to standard output");
}

int ExportPng(int argc, char** argv, const RecordOptions& options) {
  // Drawing text needs a GUI application; no display is needed for an image.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  RecordReader reader;
  if (!OpenRecord(options.recordFile, reader)) return ExitFailed;
  try {
    const QImage image = RecordChartImage(reader, options.width);
    if (!image.save(QString::fromStdString(options.pngFile), "PNG"))
      return Failed("cannot write " + options.pngFile);
  } catch (const std::exception& error) {
    return Failed(options.recordFile + ": " + error.what());
  }
  return 0;
}

// SIGINT and SIGTERM arrive as readable data on a descriptor the event loop watches, so the
// file is finished on the UI thread between two events. Blocked before the link's threads
// start, so no other thread takes them.
int StopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  return signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
}

int Record(int argc, char** argv, const RecordOptions& options) {
  LineChoice stored;
  try {
    stored = LoadSettingsFile();
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
  if (!options.force && std::filesystem::exists(options.out))
    return Failed(options.out + " exists (--force replaces it)");
  // A device given by path is reached as COM1, the way the windows reach a mapped device.
  if (options.device) setenv("VIDAVA_COM1", options.device->c_str(), 1);

  const int stopSignals = StopSignals();
  if (stopSignals < 0) return Failed("cannot watch for SIGINT and SIGTERM");
  QCoreApplication app(argc, argv);
  TSerialLink link;
  HeadlessRecorder recorder(link, std::cerr, isatty(STDERR_FILENO) == 1);
  recorder.onEnded = [](int code) { QCoreApplication::exit(code); };
  const LineChoice line = options.LineFrom(stored);
  try {
    recorder.Start(line, {options.addresses, options.interval, options.out,
                          options.rejoin.value_or(RecordOptions::DefaultRejoin)});
  } catch (const SerialError& error) {
    const std::string port =
        options.device ? *options.device : "COM" + std::to_string(line.ComPort + 1);
    return Failed("cannot open " + port + ": " + error.what());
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
  ::close(stopSignals);
  return code;
}

}  // namespace
}  // namespace vidava

int main(int argc, char** argv) {
  using namespace vidava;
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
