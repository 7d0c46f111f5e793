#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "ui/LineSettings.h"

// The line options of the programs without a window (--port, --baud, --parity, --data-bits,
// --stop-bits): what was given, put over the settings file's choice.
namespace vidava {

// what() is the one-line reason for the user.
class LineOptionError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

struct LineOptions {
  std::optional<int> comPort;         // COMn given as n (1..8)
  std::optional<std::string> device;  // a device path or tcp:// / rfc2217:// address instead
  std::optional<int> baudIndex;       // item indexes of the settings dialog's groups
  std::optional<int> parityIndex;
  std::optional<int> bitLenIndex;
  std::optional<int> stopBitIndex;

  bool Given() const;
  // The stored choice with the options given here put over it. A device counts as COM1.
  LineChoice LineFrom(const LineChoice& stored) const;
};

// Takes option with its value when it is a line option; false when it is none. Throws
// LineOptionError for a bad value.
bool TakeLineOption(LineOptions& options, const std::string& option, const std::string& value);
// The options' lines for a help text.
std::string LineOptionsHelp();

}  // namespace vidava
