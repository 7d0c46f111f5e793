// vidava-scan: finds the controllers on a bus.
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <chrono>
#include <cstdio>
#include <iostream>

#include "scan/ScanEngine.h"
#include "scan/ScanOptions.h"
#include "scan/ScanPlan.h"
#include "scan/ScanReport.h"
#include "serial/TSerialLink.h"
#include "ui/LinkOpening.h"
#include "ui/SettingsFile.h"

namespace vidava::scan {
namespace {

// Exit status 1 covers a port that fails and any setup error before the scan, as the help text's
// exit list states.
constexpr int ExitFailed = 1;
constexpr int ExitBadArguments = 2;

// Prints the reason on stderr after the program name and gives ExitFailed, so a caller can return
// it directly.
int Failed(const std::string& reason) {
  std::cerr << "vidava-scan: " << reason << "\n";
  return ExitFailed;
}

// One scan on the program's link: the status line while it runs, the report when it ends.
class ScanRun : private ScanEngine::Listener {
 public:
  // link_ is declared before engine_, so the link exists when the engine is built on it. The
  // trigger handler passes every link event to the engine and ignores the link pointer.
  ScanRun(const ScanOptions& options, bool statusLine)
      : options_(options), statusLine_(statusLine), engine_(link_, *this) {
    link_.SetOnTrigger([this](ISerialLink*, uint16_t msg, uint16_t handle, uint16_t data) {
      engine_.SerialLink1Trigger(msg, handle, data);
    });
  }

  // Throws the link's SerialError when the port cannot be opened.
  void Start(const LineChoice& line) {
    // The clock starts before the port opens, so the reported seconds include the opening.
    started_ = std::chrono::steady_clock::now();
    // The time-out is set from the first line's settings before OpenLink is handed the exchange.
    engine_.Exchange().SetTimeoutTicks(ScanTimeoutTicks(line));
    OpenLink(link_, line, engine_.Exchange());
    // With --all-settings the list is the current line followed by every other combination;
    // without it, the current line alone.
    const std::vector<LineChoice> settings =
        options_.allSettings ? AllSettings(line) : std::vector<LineChoice>{line};
    engine_.Start(options_.addresses, settings);
  }

  // Stops asking at once and reports what was found so far.
  void Stop() {
    engine_.Stop();
    End(0);
  }

 private:
  // The \r brings the cursor back to the start, so each update overwrites the previous status
  // line.
  void Progress(int done, int total) override {
    if (!statusLine_) return;
    std::fprintf(stderr, "\rscanning: %d of %d, %zu found ", done, total, engine_.Found().size());
  }
  // Found and unreadable addresses are not printed as they come; End reads them all from the
  // engine at once.
  void ControllerFound(const FoundController&) override {}
  void AddressUnreadable(int, const LineChoice&) override {}
  void ScanFinished() override { End(0); }
  void LinkFailed(const std::string& reason) override {
    std::cerr << (statusLine_ ? "\n" : "") << "vidava-scan: the port failed: " << reason << "\n";
    End(ExitFailed);
  }

  // ended_ lets only the first ending print a report and queue an exit code. A Stop after
  // ScanFinished, or a finish after LinkFailed, does nothing more.
  void End(int code) {
    if (ended_) return;
    ended_ = true;
    link_.SetOpen(false);
    // The carriage return and the erase-to-end-of-line sequence clear the status line before the
    // report is printed.
    if (statusLine_) std::cerr << "\r\033[K";
    const ScanReport report{
        engine_.Found(), engine_.Unreadable(),
        std::chrono::duration<double>(std::chrono::steady_clock::now() - started_).count()};
    std::cout << (options_.json ? ReportJson(report) : ReportText(report)) << std::flush;
    // Queued: a scan can end inside Start, before the event loop runs.
    QTimer::singleShot(0, [code] { QCoreApplication::exit(code); });
  }

  // A reference, so the options must outlive the run; here they are main's.
  const ScanOptions& options_;
  const bool statusLine_;
  TSerialLink link_;
  ScanEngine engine_;
  std::chrono::steady_clock::time_point started_;
  bool ended_ = false;
};

int Scan(int argc, char** argv, const ScanOptions& options) {
  LineChoice stored;
  try {
    stored = LoadSettingsFile();
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
  options.MapDevice();
  // A negative descriptor means SIGINT and SIGTERM cannot be watched, and the scan does not start.
  const int stopSignals = StopSignals();
  if (stopSignals < 0) return Failed("cannot watch for SIGINT and SIGTERM");
  QCoreApplication app(argc, argv);
  // The status line is shown only when stderr is a terminal.
  ScanRun run(options, isatty(STDERR_FILENO) == 1);
  // Line options given on the command line replace the stored ones; the rest come from the
  // settings file.
  const LineChoice line = options.LineFrom(stored);
  try {
    run.Start(line);
  } catch (const SerialError& error) {
    return Failed("cannot open " + options.PortName(line) + ": " + error.what() +
                  PortAdvice(error));
  }
  // The first signal disables the notifier, so further signals do nothing; Stop then prints what
  // was found and queues exit code 0.
  QSocketNotifier stop(stopSignals, QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, [&] {
    stop.setEnabled(false);
    run.Stop();
  });
  // exec returns the code that End queued.
  const int code = QCoreApplication::exec();
  ::close(stopSignals);
  return code;
}

}  // namespace
}  // namespace vidava::scan

// Arguments are checked before anything is opened. Bad ones exit with 2; --help prints the text
// and exits 0 whatever else is given.
int main(int argc, char** argv) {
  using namespace vidava::scan;
  ScanOptions options;
  try {
    options = ParseScanArguments({argv + 1, argv + argc});
  } catch (const vidava::ArgumentError& error) {
    std::cerr << "vidava-scan: " << error.what() << "\n";
    return ExitBadArguments;
  }
  if (options.help) {
    std::cout << ScanHelpText();
    return 0;
  }
  return Scan(argc, argv, options);
}
