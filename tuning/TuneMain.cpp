// vidava-tune: the open-loop step test with tuning suggestions, and the analysis of recorded
// set-value steps.
#include <sys/signalfd.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "serial/TSerialLink.h"
#include "tuning/RecordTrace.h"
#include "tuning/StepAnalysis.h"
#include "tuning/StepTestEngine.h"
#include "tuning/TuneOptions.h"
#include "tuning/TuneReport.h"
#include "ui/LinkOpening.h"
#include "ui/SettingsFile.h"

namespace vidava::tuning {
namespace {

// Exit status 1 covers a failed, stopped or unrestored test and an unreadable record; 2 covers bad
// arguments.
constexpr int ExitFailed = 1;
constexpr int ExitBadArguments = 2;

int Failed(const std::string& reason) {
  std::cerr << "vidava-tune: " << reason << "\n";
  return ExitFailed;
}

// The station is the one given, or else the only one the file records. Any exception from reading
// or analysing becomes exit status 1.
int Analyse(const TuneOptions& options) {
  try {
    int address = 0;
    if (options.address) {
      address = *options.address;
    } else {
      const std::vector<int> stations = RecordedStations(options.recordFile);
      // Zero stations, or more than one, need --address.
      if (stations.size() != 1) {
        std::string list;
        for (int s : stations) list += (list.empty() ? "" : ", ") + std::to_string(s);
        return Failed(options.recordFile + " records stations " + list +
                      ": choose one with --address");
      }
      address = stations.front();
    }
    const StationTrace trace = ReadStationTrace(options.recordFile, address);
    const std::vector<StepMetrics> steps = AnalyseSteps(trace.pv, trace.sv, trace.sampleSeconds);
    std::cout << (options.json ? AnalysisJson(address, steps) : AnalysisText(address, steps));
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
  return 0;
}

const char* Waiting(StepTestEngine::Phase phase) {
  return phase == StepTestEngine::Phase::Settling ? "waiting for a steady PV at the first output"
                                                  : "recording the response";
}

// Reports the test: a status line while it runs, the result at its end.
class StepCommand : public StepTestEngine::Listener {
 public:
  // statusLine: true only when stderr is a terminal, so a redirected stderr gets no
  // carriage-return updates.
  StepCommand(const TuneOptions& options, bool statusLine)
      : options_(options), statusLine_(statusLine) {}

  void Sampled(StepTestEngine::Phase phase, double pv, double elapsed) override {
    if (!statusLine_) return;
    // The carriage return rewrites the same line, and the trailing spaces cover the end of a
    // longer earlier text.
    std::fprintf(stderr, "\r%s: PV %.1f, %.0f s   ", Waiting(phase), pv, elapsed);
    std::fflush(stderr);
    // This lets Ended finish the status line before printing the result.
    shown_ = true;
  }

  void Ended(const StepTestEngine::Outcome& outcome) override {
    if (shown_) std::cerr << "\n";
    code_ = Report(outcome);
    // Ended runs inside a reply handler on the engine's stack. The exit is posted to the loop so
    // that stack unwinds before exec returns code_.
    QTimer::singleShot(0, [this] { QCoreApplication::exit(code_); });
  }

 private:
  int Report(const StepTestEngine::Outcome& outcome) {
    const std::string restored = outcome.restored
                                     ? "; the control method and output were restored"
                                     : "; the control method and output could NOT be restored";
    // Any end other than Done is reported as a failure with its reason and the restore status.
    if (outcome.end != StepTestEngine::End::Done) return Failed(outcome.reason + restored);
    StepReport report;
    // Step mode always has an address: ParseTuneArguments refuses it otherwise.
    report.station = *options_.address;
    report.from = options_.from;
    report.to = options_.to;
    report.model = FitFopdt(outcome.samples);
    report.steady = outcome.steady;
    report.restored = outcome.restored;
    // A zero gain means the fitted model saw no response, so no settings are suggested.
    if (report.model.gain == 0) return Failed("the PV did not answer the step" + restored);
    report.suggestions = SuggestSettings(report.model, options_.from,
                                         report.model.gain * (options_.to - options_.from));
    std::cout << (options_.json ? StepJson(report) : StepText(report)) << std::flush;
    // Even after a full report, a controller left unrestored gives exit status 1.
    return outcome.restored ? 0 : Failed("the controller could not be restored");
  }

  const TuneOptions& options_;
  bool statusLine_;
  bool shown_ = false;
  int code_ = 0;
};

int Step(int argc, char** argv, const TuneOptions& options) {
  LineChoice stored;
  try {
    stored = LoadSettingsFile();
  } catch (const std::exception& error) {
    return Failed(error.what());
  }
  options.line.MapDevice();
  // Blocked before the link's threads start; the controller is restored on the UI thread.
  const int stopSignals = StopSignals();
  if (stopSignals < 0) return Failed("cannot watch for SIGINT and SIGTERM");
  QCoreApplication app(argc, argv);
  TSerialLink link;
  StepCommand command(options, isatty(STDERR_FILENO) == 1);
  StepTestEngine engine(link, command);
  // The link is opened explicitly by OpenLink with the exchange's timer, as Start requires.
  link.SetAutoOpen(false);
  link.SetOnTrigger([&engine](ISerialLink*, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
    engine.SerialLink1Trigger(Msg, TriggerHandle, Data);
  });
  const LineChoice line = options.line.LineFrom(stored);
  try {
    // An open failure returns before Start, so nothing has been written to any controller.
    OpenLink(link, line, engine.Exchange());
  } catch (const SerialError& error) {
    return Failed("cannot open " + options.line.PortName(line) + ": " + error.what() +
                  PortAdvice(error));
  }
  // The signalfd becomes readable on SIGINT or SIGTERM. Reading the siginfo consumes that signal
  // so the notifier does not fire again for it.
  QSocketNotifier stop(stopSignals, QSocketNotifier::Read);
  QObject::connect(&stop, &QSocketNotifier::activated, [&] {
    signalfd_siginfo info;
    if (::read(stopSignals, &info, sizeof info) <= 0) return;
    // Stop restores the controller, and the loop exits only when the engine reports its end.
    engine.Stop();
  });
  engine.Start(
      {*options.address, options.from, options.to, options.limit, options.maxTime, options.sample});
  const int code = QCoreApplication::exec();
  // The link is closed only after the loop has returned, that is after the restore has finished or
  // failed.
  link.SetOpen(false);
  ::close(stopSignals);
  return code;
}

}  // namespace
}  // namespace vidava::tuning

int main(int argc, char** argv) {
  using namespace vidava::tuning;
  TuneOptions options;
  try {
    options = ParseTuneArguments({argv + 1, argv + argc});
  } catch (const ArgumentError& error) {
    std::cerr << "vidava-tune: " << error.what() << "\n";
    return ExitBadArguments;
  }
  switch (options.mode) {
    case TuneOptions::Mode::Help:
      std::cout << TuneHelpText();
      return 0;
    case TuneOptions::Mode::Analyse:
      return Analyse(options);
    case TuneOptions::Mode::Step:
      break;
  }
  // Only Step mode reaches this call; Help and Analyse have returned already.
  return Step(argc, argv, options);
}
