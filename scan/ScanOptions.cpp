/*
 * Turns vidava-scan's arguments into ScanOptions and holds its help text. The address list starts
 * as the full 1..247, so --addresses only replaces it, and a repeated --addresses keeps the last
 * list. Options that take a value consume the next argument. Line options go to LineOptions::Take,
 * and any other word is an error.
 */
#include "scan/ScanOptions.h"

#include "scan/ScanPlan.h"

namespace vidava::scan {

ScanOptions ParseScanArguments(const std::vector<std::string>& args) {
  ScanOptions options;
  options.addresses = ParseAddressList("1-247");
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Checked before the value is consumed, so a value option given last throws instead of reading
    // past the end.
    const bool hasValue = i + 1 < args.size();
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--all-settings") {
      options.allSettings = true;
    } else if (arg == "--json") {
      options.json = true;
    } else if (arg == "--addresses" || LineOptions::Known(arg)) {
      if (!hasValue) throw ArgumentError(arg + " needs a value");
      // The next argument is taken as the value whatever it looks like: "--baud --json" gives
      // --baud the value "--json".
      const std::string& value = args[++i];
      if (arg != "--addresses") {
        options.Take(arg, value);
        continue;
      }
      // One malformed item, like "0-5" or "5-3", empties the list, so the whole option is
      // rejected.
      options.addresses = ParseAddressList(value);
      if (options.addresses.empty())
        throw ArgumentError(
            "--addresses must be station addresses from 1 to 247, like 1-247 or "
            "1,2,10-20, not '" +
            value + "'");
    } else {
      // Bare words with no option before them land here too.
      throw ArgumentError("unknown argument '" + arg + "' (see --help)");
    }
  }
  return options;
}

// The figures here follow ScanTimeoutTicks and AllSettings: 5 baud rates × 3 parities × 2 data
// bits × 2 stop bits give the 60 settings.
std::string ScanHelpText() {
  return "Usage: vidava-scan [--port PORT] [--addresses 1-247] [--all-settings] [--json]\n"
         "                   [--baud N] [--parity none|even|odd] [--data-bits 7|8]\n"
         "                   [--stop-bits 1|2]\n"
         "\n"
         "Finds the VQR controllers on a bus: asks each address for its firmware version, and\n"
         "each that answers for its input type and PV. Only reads; nothing is written to a\n"
         "controller. An address that answers with noise or a wrong checksum is listed as\n"
         "\"answers, unreadable\". Each address is given a short time to answer: the wire time\n"
         "of the request and the reply plus 20 ms, in the link's 55 ms ticks (one tick from\n"
         "9600 baud up, two at 4800, three at 2400). A silent address costs about 110 ms from\n"
         "9600 baud up, 165 ms at 4800 and 220 ms at 2400: 247 addresses take about 27\n"
         "seconds at 9600 baud at one setting, and --all-settings tries 60 settings.\n"
         "\n"
         "  --addresses LIST   addresses to ask (1..247): ranges and single addresses, comma\n"
         "                     separated, like 1-247 (the default) or 1,2,10-20\n"
         "  --all-settings     after the current line settings, try every baud rate, parity,\n"
         "                     data bits and stop bits the settings dialog offers; an address\n"
         "                     found at one setting is not asked at the later ones\n"
         "  --json             print the result as JSON to stdout\n" +
         LineOptionsHelp() +
         "While stderr is a terminal, a status line shows how far the scan is.\n"
         "  --help             show this text\n"
         "\n"
         "Exit status: 0 the scan finished (whether or not anything was found, or stopped by\n"
         "SIGINT or SIGTERM); 1 the port failed; 2 bad arguments.\n";
}

}  // namespace vidava::scan
