#pragma once

#include <string>
#include <vector>

#include "ui/CommandLine.h"

namespace vidava::scan {

// What vidava-scan was asked to do. Line options left out come from the settings file.
struct ScanOptions : LineOptions {
  bool help = false;
  std::vector<int> addresses;  // 1..247 when not given
  bool allSettings = false;
  bool json = false;
};

// Arguments without the program name. Throws ArgumentError.
ScanOptions ParseScanArguments(const std::vector<std::string>& args);
std::string ScanHelpText();

}  // namespace vidava::scan
