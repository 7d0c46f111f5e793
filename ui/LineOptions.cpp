/*
 * Parses the command-line line options and lays them over a stored LineChoice. TakeLineOption is
 * called once per option and value pair and stores each accepted value as the settings dialog's
 * item index. LineFrom then replaces only the fields that were given. A bad value throws
 * LineOptionError, which names the accepted values.
 */
#include "ui/LineOptions.h"

#include <algorithm>
#include <charconv>
#include <vector>

#include "serial/NetworkSerialDevice.h"

namespace vidava {

namespace {

// The position in items is the dialog's item index: for example, --baud 9600 gives 2. Unmatched
// text throws with the choices joined by commas.
int IndexOf(const std::string& option, const std::string& text,
            const std::vector<std::string>& items) {
  const auto found = std::find(items.begin(), items.end(), text);
  if (found != items.end()) return static_cast<int>(found - items.begin());
  std::string list;
  for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
  throw LineOptionError(option + " must be one of " + list + ", not '" + text + "'");
}

std::optional<int> ComNumber(const std::string& text) {
  // rfind at position 0 checks for a leading COM. "COM3" gives 3. "COM", "COM9" and "COM3x" give
  // nullopt, because from_chars must consume the rest and the value must lie in 1..8.
  if (text.rfind("COM", 0) != 0) return std::nullopt;
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data() + 3, end, value);
  if (ec != std::errc() || stop != end || value < 1 || value > 8) return std::nullopt;
  return value;
}

}  // namespace

bool LineOptions::Given() const {
  return comPort || device || baudIndex || parityIndex || bitLenIndex || stopBitIndex;
}

LineChoice LineOptions::LineFrom(const LineChoice& stored) const {
  LineChoice choice = stored;
  // The dialog's port index is zero-based, so COM3 becomes index 2. A device then overrides it
  // with index 0.
  if (comPort) choice.ComPort = *comPort - 1;
  if (device) choice.ComPort = 0;
  choice.ComBaudRate = baudIndex.value_or(choice.ComBaudRate);
  choice.ComParity = parityIndex.value_or(choice.ComParity);
  choice.ComBitLen = bitLenIndex.value_or(choice.ComBitLen);
  choice.ComStopBit = stopBitIndex.value_or(choice.ComStopBit);
  return choice;
}

bool TakeLineOption(LineOptions& o, const std::string& option, const std::string& value) {
  if (option == "--port") {
    if (const std::optional<int> com = ComNumber(value)) {
      o.comPort = com;
    } else if (value.rfind('/', 0) == 0 || IsNetworkAddress(value)) {
      o.device = value;
    } else {
      throw LineOptionError("--port must be COM1..COM8 or a device path, not '" + value + "'");
    }
  } else if (option == "--baud") {
    o.baudIndex = IndexOf(option, value, {"2400", "4800", "9600", "19200", "38400"});
  } else if (option == "--parity") {
    o.parityIndex = IndexOf(option, value, {"none", "even", "odd"});
  } else if (option == "--data-bits") {
    o.bitLenIndex = IndexOf(option, value, {"7", "8"});
  } else if (option == "--stop-bits") {
    o.stopBitIndex = IndexOf(option, value, {"1", "2"});
  } else {
    return false;
  }
  return true;
}

std::string LineOptionsHelp() {
  return "  --port PORT        COM1..COM8 (as the program numbers them; VIDAVA_COM<n> names\n"
         "                     a device), a device path such as /dev/ttyUSB0, or a bus behind\n"
         "                     a device server: tcp://HOST:PORT or rfc2217://HOST:PORT\n"
         "  --baud N           2400, 4800, 9600, 19200 or 38400\n"
         "  --parity P         none, even or odd\n"
         "  --data-bits N      7 or 8\n"
         "  --stop-bits N      1 or 2\n"
         "Line options left out are taken from SETVQR.$$$ in the working directory, as the\n"
         "program's settings dialog saved them (COM1, 9600, even, 7, 1 without the file).\n";
}

}  // namespace vidava
