/*
 * Turns the simulator's command line into SimOptions. Each --station text is split at ':' into an
 * address and key=value fields. Each field is tried in turn as fw, pv, a process parameter, a line
 * setting, a register setting and finally a fault. Register settings collect as register-word
 * pairs and faults as fault-value pairs; Populate hands them to the bus, station first. Every
 * parse failure throws std::invalid_argument through Bad, with the offending text in the message.
 * HelpText is built from the same key tables, so a key added to a table also appears in the help.
 */
#include "sim/Options.h"

#include <cerrno>
#include <cstdlib>
#include <set>
#include <sstream>
#include <stdexcept>

#include "protocol/RegisterMap.h"
#include "sim/ValueLists.h"

namespace vidava::sim {

namespace {

// Tenths keys take degrees and store tenths; Number keys take a plain or coded word.
enum class Kind { Tenths, Number };

struct Key {
  const char* name;
  int reg;
  Kind kind;
  const char* help;
};

// Station settings that the command line can give, each the word of one register.
constexpr Key Keys[] = {
    {"sv", reg::SV, Kind::Tenths, "set value, degrees"},
    {"type", reg::InputType, Kind::Number, "input type code 0..18"},
    {"write", reg::ComWrite, Kind::Number, "communication write permission 0/1"},
    {"run", reg::RunStop, Kind::Number, "1 RUN, 0 STOP"},
    {"cool", reg::HeatCool, Kind::Number, "1 cooling, 0 heating"},
    {"unit", reg::Unit, Kind::Number, "1 degrees C, 0 degrees F"},
    {"method", reg::ControlMethod, Kind::Number, "0 PID, 1 ON-OFF, 2 MANUAL"},
    {"period", reg::CtrlPeriod, Kind::Number, "control period, seconds"},
    {"hyst", reg::Hyst, Kind::Tenths, "ON-OFF hysteresis, degrees"},
    {"out", reg::ManualOutput, Kind::Number, "manual output, percent"},
    {"alm1", reg::Alarm1Mode, Kind::Number, "alarm 1 mode 0..10"},
    {"al1h", reg::AL1H, Kind::Tenths, "alarm 1 upper limit, degrees"},
    {"al1l", reg::AL1L, Kind::Tenths, "alarm 1 lower limit, degrees"},
    {"alm2", reg::Alarm2Mode, Kind::Number, "alarm 2 mode 0..10"},
    {"al2h", reg::AL2H, Kind::Tenths, "alarm 2 upper limit, degrees"},
    {"al2l", reg::AL2L, Kind::Tenths, "alarm 2 lower limit, degrees"},
};

// Station settings of the process behind the controller, in degrees and seconds.
struct ProcessKey {
  const char* name;
  // A pointer to the member the key sets, so one loop in ApplyField serves every process key.
  double ProcessParameters::*field;
  // Inclusive bounds, enforced by ParseReal.
  double low, high;
  const char* help;
};

constexpr ProcessKey ProcessKeys[] = {
    {"gain", &ProcessParameters::gain, 0.01, 100, "process gain, degrees per percent (5)"},
    {"tau", &ProcessParameters::tau, 0, 36000, "process time constant, seconds (120)"},
    {"dead", &ProcessParameters::dead, 0, 3600, "process dead time, seconds (0)"},
    {"noise", &ProcessParameters::noise, 0, 100, "PV noise, standard deviation, degrees (0)"},
    {"ambient", &ProcessParameters::ambient, -200, 1000, "ambient temperature, degrees (25)"},
};

// Every option error ends here, so callers need to catch only one exception type.
[[noreturn]] void Bad(const std::string& message) {
  throw std::invalid_argument(message);
}

void SetBaud(StationConfig& config, std::string_view text) {
  // Values are compared as exact text, so "9600.0" or "09600" is refused.
  static constexpr int Rates[] = {2400, 4800, 9600, 19200, 38400};
  for (const int rate : Rates) {
    if (text == std::to_string(rate)) {
      config.line.baud = rate;
      return;
    }
  }
  Bad("baud must be 2400, 4800, 9600, 19200 or 38400, not '" + std::string(text) + "'");
}

void SetFraming(StationConfig& config, std::string_view text) {
  // The result is stored before the check; on failure the framing stays empty and Bad throws.
  config.line.framing = ParseFraming(text);
  if (!config.line.framing) {
    Bad("framing must be data bits 7/8, parity N/E/O and stop bits 1/2 like 7E1, not '" +
        std::string(text) + "'");
  }
}

struct LineKey {
  const char* name;
  // The placeholder shown after the name in the help.
  const char* value;
  // Parses the value into the config, throwing on bad input.
  void (*apply)(StationConfig&, std::string_view);
  const char* help;
};

// Station settings of the line it listens at; a line opened otherwise gets no answer.
constexpr LineKey LineKeys[] = {
    {"baud", "=N", SetBaud, "answer only on a line at N baud (2400..38400)"},
    {"framing", "=7E1", SetFraming, "answer only on a line of this framing (8N1, 7O2, ...)"},
};

// "'text' problem". Built by appending: GCC 12 warns (-Wrestrict, a false alarm) on a literal
// put before a temporary string.
[[noreturn]] void BadValue(std::string_view text, const std::string& problem) {
  std::string message = "'";
  message += text;
  message += "' ";
  message += problem;
  Bad(message);
}

// Decimal, or hex with 0x.
int ParseInt(std::string_view text, const std::string& what) {
  // strtol needs a NUL-terminated copy. With base 0 it takes 0x hex, and it also reads a leading 0
  // as octal, so "010" gives 8.
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const long v = std::strtol(s.c_str(), &end, 0);
  // Accepts -32768..65535, the range of a 16-bit word read as signed or unsigned. An empty string,
  // trailing text or overflow is refused.
  if (s.empty() || *end != '\0' || errno != 0 || v < -32768 || v > 65535) {
    BadValue(s, "is not a valid number for " + what);
  }
  return static_cast<int>(v);
}

// A decimal number within bounds, such as a gain of 0.5.
double ParseReal(std::string_view text, const std::string& what, double low, double high) {
  const std::string s(text);
  char* end = nullptr;
  errno = 0;
  const double v = std::strtod(s.c_str(), &end);
  // The range test is negated so that NaN, which strtod accepts and which fails every comparison,
  // is refused as well.
  if (s.empty() || *end != '\0' || errno != 0 || !(v >= low && v <= high)) {
    std::ostringstream range;
    range << low << ".." << high;
    BadValue(s, "is not a number in " + range.str() + " for " + what);
  }
  return v;
}

// Degrees with at most one decimal, as tenths: "-12.5" gives -125.
int ParseTenths(std::string_view text, const std::string& what) {
  const size_t dot = text.find('.');
  // Without a dot the value is whole degrees: "12" gives 120.
  if (dot == std::string_view::npos) return ParseInt(text, what) * 10;
  const std::string_view fraction = text.substr(dot + 1);
  // Exactly one decimal digit is required, with something before the dot: "12.", "12.50" and ".5"
  // are all refused.
  if (fraction.size() != 1 || fraction[0] < '0' || fraction[0] > '9' || dot == 0) {
    BadValue(text, "is not a valid temperature for " + what);
  }
  const int whole = ParseInt(text.substr(0, dot), what);
  const int tenths = fraction[0] - '0';
  // The sign comes from the text because whole is 0 for "-0.5", which must still give -5.
  const bool negative = text[0] == '-';
  return whole * 10 + (negative ? -tenths : tenths);
}

// A temperature that a register word can hold; beyond it the word would wrap to another value.
int ParseTemperature(std::string_view text, const std::string& what) {
  const int tenths = ParseTenths(text, what);
  // At the top end "3276.8" gives 32768 and passes, while "3276.9" is refused.
  if (tenths < -32767 || tenths > 32768) {
    BadValue(text, "is out of range for " + what + " (-3276.7..3276.8)");
  }
  return tenths;
}

// A number for a register; coded registers take only the codes of their list, as the
// controller itself does.
int ParseWord(std::string_view text, const std::string& what, int reg) {
  const int word = ParseInt(text, what);
  // A count of 0 skips the check. Otherwise a count of 3, for example, allows words 0..2.
  const size_t codes = CodeCount(reg);
  if (codes != 0 && (word < 0 || static_cast<size_t>(word) >= codes)) {
    BadValue(text, "is not a code of " + what + " (0.." + std::to_string(codes - 1) + ")");
  }
  return word;
}

void ApplyField(StationSetup& setup, std::string_view name, std::string_view value) {
  const std::string key(name);
  // fw and pv are tried before the tables, so no key or fault of the same name can shadow them.
  if (key == "fw") {
    setup.config.firmware = ParseInt(value, key);
    // ParseInt already caps the value at 65535; only negative input is left to refuse.
    if (setup.config.firmware < 0) Bad("the firmware word fw must be 0..0xFFFF");
    return;
  }
  if (key == "pv") {
    setup.config.startPV = ParseTemperature(value, key);
    return;
  }
  for (const ProcessKey& k : ProcessKeys) {
    if (key == k.name) {
      setup.config.process.*k.field = ParseReal(value, key, k.low, k.high);
      return;
    }
  }
  for (const LineKey& k : LineKeys) {
    if (key == k.name) return k.apply(setup.config, value);
  }
  for (const Key& k : Keys) {
    if (key == k.name) {
      const int word =
          k.kind == Kind::Tenths ? ParseTemperature(value, key) : ParseWord(value, key, k.reg);
      // Settings keep command-line order, so a key given twice is stored twice.
      setup.config.settings.emplace_back(k.reg, word);
      return;
    }
  }
  // Anything not matched above must be a fault name; an unknown name ends the parse.
  const std::optional<Fault> fault = FaultByName(key);
  if (!fault) Bad("unknown station setting or fault '" + key + "'");
  const int defaultValue = Info(*fault).defaultValue;
  // Valueless faults refuse "=N". A valued fault written as "slow" or "slow=" takes its default.
  if (defaultValue == 0 && !value.empty()) Bad("fault '" + key + "' takes no value");
  // A given N replaces the default; "drop=5", for example, drops every fifth reply.
  setup.faults.emplace_back(*fault, value.empty() ? defaultValue : ParseInt(value, key));
}

StationSetup DemoStation(int address, int firmware, int pv,
                         std::vector<std::pair<int, int>> settings) {
  // The values are positional, so they must follow StationConfig's member order; the fault list
  // stays empty.
  return {{address, firmware, pv, std::move(settings), {}}, {}};
}

std::string HelpRow(const std::string& left, const std::string& help) {
  // Pads the left column to 16 characters; a longer entry gets a single space so the columns still
  // separate.
  const size_t width = 16;
  return "  " + left + std::string(left.size() < width ? width - left.size() : 1, ' ') + help +
         "\n";
}

}  // namespace

StationSetup ParseStation(std::string_view text) {
  StationSetup setup;
  // Without any ':', first is npos and the whole text is the address.
  const size_t first = text.find(':');
  setup.config.address = ParseInt(text.substr(0, first), "the station address");
  if (setup.config.address < 1 || setup.config.address > 255) {
    Bad("station address must be 1..255 (0 is the broadcast address)");
  }
  size_t at = first;
  // Each pass takes the text between this ':' and the next. An empty field, as in "1::run=1" or
  // from a trailing ':', reaches ApplyField with an empty name and fails as unknown.
  while (at != std::string_view::npos) {
    const size_t next = text.find(':', at + 1);
    const std::string_view field = text.substr(
        at + 1, next == std::string_view::npos ? std::string_view::npos : next - at - 1);
    const size_t eq = field.find('=');
    // A field without '=' passes an empty value. Only faults accept it; every other parser refuses
    // empty text.
    ApplyField(setup, field.substr(0, eq),
               eq == std::string_view::npos ? std::string_view() : field.substr(eq + 1));
    at = next;
  }
  return setup;
}

SimOptions ParseOptions(const std::vector<std::string>& args) {
  SimOptions options;
  // Collects addresses so that a station given twice is refused.
  std::set<int> addresses;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (arg == "--help" || arg == "-h") {
      options.help = true;
      continue;
    }
    // Each option other than help takes the next argument as its value, even one starting with
    // "--".
    if (arg != "--station" && arg != "--baud" && arg != "--link" && arg != "--speed")
      Bad("unknown option " + arg);
    if (i + 1 == args.size()) Bad(arg + " needs a value");
    const std::string& value = args[++i];
    if (arg == "--station") {
      options.stations.push_back(ParseStation(value));
      if (!addresses.insert(options.stations.back().config.address).second) {
        Bad("station " + std::to_string(options.stations.back().config.address) +
            " is given twice");
      }
    } else if (arg == "--baud") {
      // Any non-negative rate is accepted here, unlike a station's baud=, which allows only five
      // rates.
      options.baud = ParseInt(value, "--baud");
      if (options.baud < 0) Bad("--baud must be 0 (unpaced) or a positive rate");
    } else if (arg == "--speed") {
      options.speed = ParseReal(value, "--speed", 0.1, 1000);
    } else {
      options.link = value;
    }
  }
  // Demo stations are used only when no station was given; they are never mixed with given ones.
  if (options.stations.empty()) options.stations = DemoStations();
  return options;
}

std::vector<StationSetup> DemoStations() {
  // PV and SV are in tenths: station 1 starts at 24.0 degrees and heads for 150.0.
  return {
      // Heating up from room temperature; K-Type2 shows one decimal.
      DemoStation(1, 0x120, 240, {{reg::SV, 1500}, {reg::InputType, 1}}),
      // An older controller (J-Type1) on ON-OFF control, holding its set value.
      DemoStation(2, 0x119, 780,
                  {{reg::SV, 800}, {reg::InputType, 2}, {reg::ControlMethod, 1}, {reg::Hyst, 10}}),
      // A chiller (Pt100-2) pulling down to 5.0 degrees.
      DemoStation(3, 0x121, 250, {{reg::SV, 50}, {reg::InputType, 14}, {reg::HeatCool, 1}}),
      // Heading past its alarm 1 in mode 6, absolute up, at 210 degrees.
      DemoStation(4, 0x120, 1900,
                  {{reg::SV, 2120}, {reg::Alarm1Mode, 6}, {reg::AL1H, 2100}, {reg::AL1L, 0}}),
  };
}

std::string HelpText() {
  std::string text =
      "Usage: vidava-sim [--station DESC]... [--baud N] [--link PATH] [--speed X]\n"
      "Simulates a bus of VQR controllers on a pseudo-terminal and prints the device to open\n"
      "(set VIDAVA_COM1 to it). Stops on Ctrl-C.\n\n"
      "  --station DESC  add a station: ADDR[:key=value|:fault[=N]]...\n"
      "                  without any, four demo stations 1..4 are simulated\n"
      "  --baud N        pace characters as on an N baud line (0: unpaced; default 9600)\n"
      "  --link PATH     also place a symbolic link to the device at PATH\n"
      "  --speed X       run the processes X times faster than the wall clock (default 1),\n"
      "                  so a slow process can be tried in seconds\n"
      "  --help          show this text\n\n"
      "Station settings:\n" +
      HelpRow("fw=WORD", "firmware word, e.g. 0x119 (old) or 0x120 (default)") +
      HelpRow("pv=DEG", "starting process value, degrees");
  // Rows come from the same tables ApplyField reads, so the help lists every key it accepts.
  for (const ProcessKey& k : ProcessKeys) text += HelpRow(std::string(k.name) + "=X", k.help);
  for (const Key& k : Keys) {
    text += HelpRow(std::string(k.name) + (k.kind == Kind::Tenths ? "=DEG" : "=N"), k.help);
  }
  for (const LineKey& k : LineKeys) text += HelpRow(std::string(k.name) + k.value, k.help);
  text += "\nFaults:\n";
  for (const FaultInfo& f : FaultTable) {
    if (f.defaultValue == 0) {
      text += HelpRow(f.name, f.help);
    } else {
      text += HelpRow(std::string(f.name) + "[=N]",
                      std::string(f.help) + " (N=" + std::to_string(f.defaultValue) + ")");
    }
  }
  // Truncates to whole seconds for display.
  const auto seconds = [](double s) { return std::to_string(static_cast<int>(s)) + " s"; };
  text +=
      "\nThe process: a first-order lag with dead time. Full heating output holds ambient +\n"
      "100 x gain; full cooling pulls a fifth of that below ambient. PV moves while RUN and\n"
      "drifts to ambient on STOP. noise is seeded by the station address: the same run gives\n"
      "the same noise. All eleven alarm modes are modelled.\n"
      "\nThe controller: PID uses KP (4708) as the proportional band in tenths of a degree\n"
      "(100 % output across the band), KI (4709) as the integral time and KD (470A) as the\n"
      "derivative time in seconds, 0 switching the term off (KP 0: ON-OFF control; KI 0: the\n"
      "PD offset 4713 holds the output). Ideal form, derivative on the measurement, integral\n"
      "held while the output is at 0 or 100 %, bumpless start from the output held. MANUAL\n"
      "takes the manual output (472A); ON-OFF switches with the hysteresis (470B). 471E\n"
      "shows the output in percent.\n"
      "Auto-tuning (4729 = 1) runs a relay test around SV (0/100 % with a 0.5 degree\n"
      "hysteresis) until two oscillations in a row agree within 5 %, then writes KP, KI, KD\n"
      "by the Ziegler-Nichols ultimate-gain rule and switches itself off; its lamp (471C\n"
      "bit 7) is lit meanwhile. Without a result after " +
      seconds(Station::AutoTuneLimitSeconds) +
      " it gives up and leaves\nKP, KI and KD alone.\n"
      "The unlock (7E3D to 471B) lasts until a write outside the unlocked registers\n"
      "or " +
      seconds(Station::UnlockSeconds) +
      " without access to them.\n"
      "A station with baud= or framing= reads the line's settings as the program opened the\n"
      "device (speed, and the input checks of its character format) and stays silent on others.\n";
  text += "\nExample: vidava-sim --station 1 --station 2:fw=0x119:type=1:write=0:slow=300\n";
  return text;
}

// Faults are set by address, so each station must be on the bus before its faults are applied.
void Populate(Bus& bus, const std::vector<StationSetup>& stations) {
  for (const StationSetup& s : stations) {
    bus.Add(s.config);
    for (const auto& [fault, value] : s.faults) bus.SetFault(s.config.address, fault, value);
  }
}

}  // namespace vidava::sim
