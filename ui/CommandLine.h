#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "ui/LineSettings.h"

namespace vidava {

class SerialError;

// A command line that cannot be run; what() is the one-line reason shown to the user.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The line options every program beside the windows takes: --port, --baud, --parity,
// --data-bits, --stop-bits. Those left out come from the settings file.
struct LineOptions {
  std::optional<int> comPort;         // COMn given as n (1..8)
  std::optional<std::string> device;  // a device path given instead of COMn
  std::optional<int> baudIndex;       // item indexes of the settings dialog's groups
  std::optional<int> parityIndex;
  std::optional<int> bitLenIndex;
  std::optional<int> stopBitIndex;

  static bool Known(const std::string& option);
  // Takes the value of a Known option. Throws ArgumentError for a value it does not take.
  void Take(const std::string& option, const std::string& value);
  bool AnyGiven() const;
  // The settings file's choice with the line options given here put over it.
  LineChoice LineFrom(const LineChoice& stored) const;
  // A device given by path is reached as COM1, the way the windows reach a mapped device.
  void MapDevice() const;
  // "COM2", or "the port" for a device given by path.
  std::string PortName(const LineChoice& line) const;
};

// The text as a whole decimal number, nothing when it is anything else ("", "2.5", "9x").
std::optional<int> WholeNumber(const std::string& text);

// The lines of a program's --help that describe the line options.
std::string LineOptionsHelp();

// What to do about a port that cannot be opened, where the link's reason does not say it (a
// permission problem names the group to join).
std::string PortAdvice(const SerialError& error);

// SIGINT and SIGTERM as readable data on a descriptor an event loop watches, so a program
// stops between two events. Call before the link's threads start, so no other thread takes
// them. -1 on failure.
int StopSignals();

}  // namespace vidava
