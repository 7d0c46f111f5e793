/*
 * Parses the serial line options shared by the command-line programs, and gives helpers for their
 * error messages and stop signals. Take checks each value into an optional field of LineOptions.
 * LineFrom later lays the given fields over the stored LineChoice, and MapDevice exposes a device
 * path as COM1 through the environment. A value that is not accepted throws ArgumentError naming
 * the choices.
 */
#include "ui/CommandLine.h"

#include <sys/signalfd.h>

#include <algorithm>
#include <charconv>
#include <csignal>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "serial/ISerialLink.h"
#include "serial/NetworkSerialDevice.h"

namespace vidava {

namespace {

int IndexOf(const std::string& option, const std::string& text,
            const std::vector<std::string>& items) {
  // The value must match an item exactly, and its position is the index: --baud 9600 gives 2.
  const auto found = std::find(items.begin(), items.end(), text);
  if (found != items.end()) return static_cast<int>(found - items.begin());
  std::string list;
  // The error lists every choice, as in "--parity must be one of none, even, odd, not 'mark'".
  for (const std::string& item : items) list += (list.empty() ? "" : ", ") + item;
  throw ArgumentError(option + " must be one of " + list + ", not '" + text + "'");
}

void SetPort(LineOptions& options, const std::string& text) {
  // Only "COM" followed by a whole number counts here; "COM9" or "COM0" falls through to the path
  // and network checks.
  const std::optional<int> com =
      text.rfind("COM", 0) == 0 ? WholeNumber(text.substr(3)) : std::nullopt;
  if (com && *com >= 1 && *com <= 8) {
    options.comPort = com;
  } else if (text.rfind('/', 0) == 0 || IsNetworkAddress(text)) {
    if (const std::string problem = NetworkAddressProblem(text); !problem.empty())
      throw ArgumentError("--port " + problem);
    options.device = text;
  } else {
    throw ArgumentError("--port must be COM1..COM8 or a device path, not '" + text + "'");
  }
}

}  // namespace

std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  const char* end = text.data() + text.size();
  const auto [stop, ec] = std::from_chars(text.data(), end, value);
  // The whole text must be consumed, so "+5", " 5" and "5 " all give nothing; only a leading '-'
  // is taken as a sign.
  if (text.empty() || ec != std::errc() || stop != end) return std::nullopt;
  return value;
}

bool LineOptions::Known(const std::string& option) {
  return option == "--port" || option == "--baud" || option == "--parity" ||
         option == "--data-bits" || option == "--stop-bits";
}

void LineOptions::Take(const std::string& option, const std::string& value) {
  if (option == "--port") {
    SetPort(*this, value);
  } else if (option == "--baud") {
    baudIndex = IndexOf(option, value, {"2400", "4800", "9600", "19200", "38400"});
  } else if (option == "--parity") {
    parityIndex = IndexOf(option, value, {"none", "even", "odd"});
  } else if (option == "--data-bits") {
    bitLenIndex = IndexOf(option, value, {"7", "8"});
  } else if (option == "--stop-bits") {
    stopBitIndex = IndexOf(option, value, {"1", "2"});
  }
}

bool LineOptions::AnyGiven() const {
  // An index of 0 still counts as given, because optional tests presence, not value.
  return comPort || device || baudIndex || parityIndex || bitLenIndex || stopBitIndex;
}

LineChoice LineOptions::LineFrom(const LineChoice& stored) const {
  LineChoice choice = stored;
  // COMn is stored zero-based: COM3 becomes ComPort 2.
  if (comPort) choice.ComPort = *comPort - 1;
  // A device is reached as COM1, so ComPort is 0. If --port was given both as COMn and as a path,
  // the device wins.
  if (device) choice.ComPort = 0;
  choice.ComBaudRate = baudIndex.value_or(choice.ComBaudRate);
  choice.ComParity = parityIndex.value_or(choice.ComParity);
  choice.ComBitLen = bitLenIndex.value_or(choice.ComBitLen);
  choice.ComStopBit = stopBitIndex.value_or(choice.ComStopBit);
  return choice;
}

void LineOptions::MapDevice() const {
  // The last setenv argument replaces any VIDAVA_COM1 already set.
  if (device) setenv("VIDAVA_COM1", device->c_str(), 1);
}

std::string LineOptions::PortName(const LineChoice& line) const {
  // line.ComPort is zero-based, so 1 prints "COM2".
  return device ? "the port" : "COM" + std::to_string(line.ComPort + 1);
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

std::string PortAdvice(const SerialError& error) {
  // A reason that already holds a parenthesis is taken to carry its own advice, so none is added.
  if (std::string_view(error.what()).find('(') != std::string_view::npos) return "";
  switch (error.kind()) {
    case SerialError::Kind::InUse:
      return " (end the program that holds it)";
    case SerialError::Kind::BadPort:
      return " (check the adapter, or --port)";
    case SerialError::Kind::System:
      return " (--port must name a serial device)";
    default:
      return "";
  }
}

int StopSignals() {
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGINT);
  sigaddset(&stop, SIGTERM);
  // Blocked signals stay pending for the descriptor instead of taking their default action, and
  // threads created later inherit the mask.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  // Nonblocking, so a read with nothing pending returns at once; close-on-exec keeps the
  // descriptor out of child processes.
  return signalfd(-1, &stop, SFD_CLOEXEC | SFD_NONBLOCK);
}

}  // namespace vidava
