#pragma once

#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/CommandLine.h"

namespace vidava::tuning {

using vidava::ArgumentError;

// What vidava-tune was asked to do. Line options left out come from the settings file.
struct TuneOptions {
  enum class Mode { Step, Analyse, Help };
  Mode mode = Mode::Help;
  LineOptions line;
  std::optional<int> address;
  double from = 0, to = 0;  // percent
  std::optional<double> limit;
  double maxTime = 3600;  // seconds, each wait of the step test
  double sample = 1;      // seconds between PV readings
  bool json = false;
  std::string recordFile;
};

// Arguments without the program name. Throws ArgumentError.
TuneOptions ParseTuneArguments(const std::vector<std::string>& args);
std::string TuneHelpText();

}  // namespace vidava::tuning
