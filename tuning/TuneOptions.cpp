/*
 * Turns the command line into TuneOptions. The first word chooses the mode, and each later "--"
 * word takes the next word as its value, except --json and --help. Take dispatches each option,
 * and Number checks every numeric value and its range. Checks that depend on the mode run only
 * after the whole line has been read, so options may come in any order.
 */
#include "tuning/TuneOptions.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

namespace vidava::tuning {

namespace {

// This bounds --max-time at one day in seconds.
constexpr double MaxTimeLimit = 86400;

double Number(const std::string& option, const std::string& text, double low, double high,
              const std::string& what) {
  char* end = nullptr;
  errno = 0;
  // The whole text must parse. "5x" leaves end on 'x', and an out-of-range number sets errno.
  const double value = std::strtod(text.c_str(), &end);
  // The negated range test also rejects NaN, since every comparison with NaN is false.
  if (text.empty() || *end != '\0' || errno != 0 || !(value >= low && value <= high))
    throw ArgumentError(option + " must be " + what + ", not '" + text + "'");
  return value;
}

// FROM:TO, each a percent of output.
void SetOutput(TuneOptions& o, const std::string& text) {
  // Only the first colon splits the text, so "20:60:5" fails because "60:5" is not a number.
  const size_t colon = text.find(':');
  const std::string what = "FROM:TO in percent (0..100), like 20:60";
  if (colon == std::string::npos)
    throw ArgumentError("--output must be " + what + ", not '" + text + "'");
  // Outputs are rounded to whole percent: "20.4:60" gives 20.
  o.from = std::round(Number("--output", text.substr(0, colon), 0, 100, what));
  o.to = std::round(Number("--output", text.substr(colon + 1), 0, 100, what));
  // The comparison runs after rounding, so "20.2:20.4" becomes 20:20 and is refused.
  if (o.from == o.to) throw ArgumentError("--output needs two different outputs, like 20:60");
}

void Take(TuneOptions& o, const std::string& option, const std::string& value) {
  if (option == "--address") {
    o.address = static_cast<int>(Number(option, value, 1, 255, "a station address from 1 to 255"));
    // Number accepts "3.5" because it lies within 1..255; the cast gives 3, which differs from
    // 3.5, so the value is refused here.
    if (*o.address != std::stod(value)) throw ArgumentError("--address must be a whole number");
  } else if (option == "--output") {
    SetOutput(o, value);
  } else if (option == "--limit") {
    // The limit is any value in -3276.7..3276.8 degrees.
    o.limit = Number(option, value, -3276.7, 3276.8, "a temperature in degrees");
  } else if (option == "--max-time") {
    o.maxTime = Number(option, value, 1, MaxTimeLimit, "seconds from 1 to 86400");
  } else if (option == "--sample") {
    o.sample = Number(option, value, 0.05, 60, "seconds from 0.05 to 60");
  } else if (LineOptions::Known(option)) {
    o.line.Take(option, value);
  } else {
    throw ArgumentError("unknown argument '" + option + "' (see --help)");
  }
}

bool TakesValue(const std::string& option) {
  // Any other "--" word, known or not, takes a value. So an unknown "--x v" consumes v and is then
  // refused by Take.
  return option.rfind("--", 0) == 0 && option != "--json" && option != "--help";
}

}  // namespace

TuneOptions ParseTuneArguments(const std::vector<std::string>& args) {
  TuneOptions o;
  // With no arguments or a leading help flag, the default options are returned unchanged.
  if (args.empty() || args[0] == "--help" || args[0] == "-h") return o;
  if (args[0] == "step") {
    o.mode = TuneOptions::Mode::Step;
  } else if (args[0] == "analyse" || args[0] == "analyze") {
    o.mode = TuneOptions::Mode::Analyse;
  } else {
    throw ArgumentError("unknown command '" + args[0] + "': step or analyse (see --help)");
  }
  bool outputGiven = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // A help flag anywhere after the mode discards everything parsed so far.
    if (arg == "--help" || arg == "-h") return TuneOptions{};
    if (arg == "--json") {
      o.json = true;
    } else if (TakesValue(arg)) {
      if (i + 1 >= args.size()) throw ArgumentError(arg + " needs a value");
      Take(o, arg, args[++i]);
      // This is tracked because from and to have defaults, so their values alone cannot show
      // whether --output was given.
      outputGiven = outputGiven || arg == "--output";
    } else if (o.mode == TuneOptions::Mode::Analyse && o.recordFile.empty()) {
      o.recordFile = arg;
    } else {
      throw ArgumentError("unknown argument '" + arg + "' (see --help)");
    }
  }
  if (o.mode == TuneOptions::Mode::Step) {
    if (!o.address) throw ArgumentError("--address is missing");
    if (!outputGiven) throw ArgumentError("--output is missing");
  } else {
    if (o.recordFile.empty()) throw ArgumentError("the record file is missing");
    // Analyse refuses line options, --limit and --output, since it opens no line.
    if (o.line.AnyGiven() || o.limit || outputGiven)
      throw ArgumentError("analyse reads a record file: it takes only --address and --json");
  }
  return o;
}

// The step rules described here mirror the Steadiness constants (20 readings, 0.3 degree, 3 %, 1
// degree) and the settling band in StepAnalysis.
std::string TuneHelpText() {
  return "Usage: vidava-tune step --address N --output FROM:TO [--limit DEGREES]\n"
         "                  [--max-time SECONDS] [--sample SECONDS] [--json] [line options]\n"
         "       vidava-tune analyse RECORD_FILE [--address N] [--json]\n"
         "\n"
         "step: an open-loop step test on one VQR controller. It checks that the controller\n"
         "allows writes (nothing is written otherwise), remembers its control method and\n"
         "output, sets MANUAL at FROM %, waits until the PV is steady, steps to TO %, reads\n"
         "the PV every sample until it is steady again, and puts the method and the output\n"
         "back. It fits a first-order-plus-dead-time model (gain, time constant, dead time,\n"
         "RMS residual) and suggests PI and PID settings by published rules (SIMC, AMIGO,\n"
         "Chien-Hrones-Reswick), each in the controller's units (KP band in tenths, KI and KD\n"
         "in seconds); only rules whose settings keep a set-value step of the size of the\n"
         "test's response within 10 % overshoot on the fitted process are offered.\n"
         "The PV is steady when, over the latest readings (at least 20, and a third of the\n"
         "phase so far), its trend moves it by less than 0.3 degree or 3 % of its change in\n"
         "the phase, whichever is larger; after the step, only once it has moved by more\n"
         "than 1 degree (a dead time is no end of the response).\n"
         "\n"
         "  --address N        the controller's station address, 1..255\n"
         "  --output FROM:TO   the manual outputs before and after the step, percent\n"
         "  --limit DEGREES    stop at once, restore and fail when the PV passes this (above\n"
         "                     it for an upward step, below it for a downward one)\n"
         "  --max-time SECONDS the longest wait for each steady PV (default 3600): the test\n"
         "                     fails when the PV does not settle at FROM; the response is\n"
         "                     fitted as far as it came\n"
         "  --sample SECONDS   time between PV readings (default 1)\n"
         "  --json             print one JSON object instead of the text\n" +
         LineOptionsHelp() +
         "While stderr is a terminal, a status line shows what the test waits for, the PV\n"
         "and the time. Ctrl-C (SIGINT) or SIGTERM ends the test, restoring the controller.\n"
         "\n"
         "analyse: for every change of the station's set value in a record file: the step,\n"
         "the data line it starts at, rise time (10 to 90 %), overshoot, settling time into\n"
         "the larger of 2 % of the step and 0.5 degree, steady error over the last tenth of\n"
         "the segment and IAE. --address chooses the station when the file records several.\n"
         "\n"
         "Exit status: 0 done; 1 the test failed, was stopped or could not restore, or the\n"
         "file cannot be analysed; 2 bad arguments.\n";
}

}  // namespace vidava::tuning
