/*
 * Turns the command line into RecordOptions. ParseRecordArguments walks the arguments once: it
 * handles --force and --png itself, hands port-line options to LineOptions, and passes every other
 * value option to a setter in the ValueOptions table. CheckCombination then decides whether the
 * collected options make an export or a recording, and rejects options that do not fit together.
 * Each error is an ArgumentError whose text names the option and the text given, for the user to
 * read.
 */
#include "record/RecordOptions.h"

#include <algorithm>
#include <map>

#include "recording/RecordFormat.h"

namespace vidava::recorder {
namespace {

constexpr int MinPngWidth = 200;
constexpr int MaxPngWidth = 10000;
constexpr int MaxRejoinSeconds = 3600;

// Both bounds are inclusive, and anything WholeNumber rejects fails the same way. For example,
// --interval 0 gives "--interval must be seconds from 1 to 120, not '0'".
int NumberIn(const std::string& option, const std::string& text, int low, int high,
             const std::string& what) {
  const std::optional<int> value = WholeNumber(text);
  if (!value || *value < low || *value > high)
    throw ArgumentError(option + " must be " + what + ", not '" + text + "'");
  return *value;
}

// Splits on commas and checks each item as it is cut. For "1,2,5" the first comma is at 1, so the
// item is "1" and the next start is 2. The last find returns npos, and the last item runs to the
// end of the text.
std::vector<int> Addresses(const std::string& text) {
  std::vector<int> addresses;
  size_t start = 0;
  while (true) {
    const size_t comma = text.find(',', start);
    // When comma is npos, comma - start is still huge, and substr clamps it to the rest of the
    // text.
    const std::string item = text.substr(start, comma - start);
    addresses.push_back(
        NumberIn("--addresses", item, 1, 255, "station addresses from 1 to 255, like 1,2,5"));
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  // The count is checked only after every item has parsed, so a bad address is reported before a
  // list that is too long.
  if (addresses.size() > TraceSlots)
    throw ArgumentError("--addresses takes at most " + std::to_string(TraceSlots) + " stations");
  return addresses;
}

// Options that take a value, and where the value goes.
using Setter = void (*)(RecordOptions&, const std::string&);
// Built once on first use; the lambdas capture nothing, so they convert to plain Setter function
// pointers. Each setter assigns, so an option given twice keeps its last value.
const std::map<std::string, Setter>& ValueOptions() {
  static const std::map<std::string, Setter> options = {
      {"--addresses", [](RecordOptions& o, const std::string& v) { o.addresses = Addresses(v); }},
      {"--interval",
       [](RecordOptions& o, const std::string& v) {
         o.interval = NumberIn("--interval", v, 1, MaxSampleSeconds, "seconds from 1 to 120");
       }},
      {"--out", [](RecordOptions& o, const std::string& v) { o.out = v; }},
      {"--rotate",
       [](RecordOptions& o, const std::string& v) {
         const std::optional<Rotation> rotation = RotationByName(v);
         if (!rotation) throw ArgumentError("--rotate must be hourly or daily, not '" + v + "'");
         o.rotation = *rotation;
       }},
      {"--mqtt",
       [](RecordOptions& o, const std::string& v) {
         std::string problem;
         // ParseMqttUrl returns no value on failure and leaves its reason in problem, which the
         // message appends.
         o.mqtt = ParseMqttUrl(v, &problem);
         if (!o.mqtt)
           throw ArgumentError("--mqtt must be mqtt[s]://[USER@]HOST[:PORT]/PREFIX, not '" + v +
                               "': " + problem);
       }},
      {"--mqtt-password-file",
       [](RecordOptions& o, const std::string& v) { o.mqttLogin.passwordFile = v; }},
      {"--mqtt-ca", [](RecordOptions& o, const std::string& v) { o.mqttLogin.caFile = v; }},
      {"--mqtt-cert", [](RecordOptions& o, const std::string& v) { o.mqttLogin.certFile = v; }},
      {"--mqtt-key", [](RecordOptions& o, const std::string& v) { o.mqttLogin.keyFile = v; }},
      {"--mqtt-client-id",
       [](RecordOptions& o, const std::string& v) {
         // MQTT encodes strings with a 16-bit length, so an id longer than 65535 bytes cannot be
         // sent. An empty id is refused so that an empty clientId can mean "not given".
         if (v.empty() || v.size() > 65535)
           throw ArgumentError("--mqtt-client-id must be 1 to 65535 characters");
         o.mqttLogin.clientId = v;
       }},
      {"--rejoin",
       [](RecordOptions& o, const std::string& v) {
         o.rejoin = NumberIn("--rejoin", v, 0, MaxRejoinSeconds, "seconds from 0 to 3600");
       }},
      {"--csv",
       [](RecordOptions& o, const std::string& v) {
         o.mode = RecordOptions::Mode::Csv;
         o.recordFile = v;
       }},
      {"--date",
       [](RecordOptions& o, const std::string& v) {
         // Only the exact yyyy-MM-dd form parses, and a day that does not exist in its month, such
         // as 2026-02-30, gives an invalid date.
         const QDate date = QDate::fromString(QString::fromStdString(v), "yyyy-MM-dd");
         if (!date.isValid())
           throw ArgumentError("--date must be a date like 2026-12-13, not '" + v + "'");
         o.date = date;
       }},
      {"--unit",
       [](RecordOptions& o, const std::string& v) {
         if (v != "C" && v != "F") throw ArgumentError("--unit must be C or F, not '" + v + "'");
         // Exactly "C" or "F" in upper case; "c" or "Celsius" is refused by the check above.
         o.unit = v == "C" ? TemperatureUnit::Celsius : TemperatureUnit::Fahrenheit;
       }},
      {"--width",
       [](RecordOptions& o, const std::string& v) {
         o.width = NumberIn("--width", v, MinPngWidth, MaxPngWidth, "pixels from 200 to 10000");
       }},
  };
  return options;
}

// True when any recording option was given. An interval of 0 and an empty out stand for "not
// given", since the setters never store those values. This serves both to refuse recording options
// in an export and to detect a command line with nothing to do.
bool GivesLine(const RecordOptions& o) {
  return o.AnyGiven() || !o.addresses.empty() || o.interval != 0 || !o.out.empty() || o.force ||
         o.rotation != Rotation::None || o.mqtt || o.rejoin;
}

std::string FieldList(const std::vector<std::string>& fields) {
  std::string list;
  // Joins with single spaces: {"%Y", "%m", "%d"} gives "%Y %m %d".
  for (const std::string& field : fields) list += (list.empty() ? "" : " ") + field;
  return list;
}

// Each period's file needs a name of its own, or a later period would find an earlier one's.
void CheckFileName(const RecordOptions& o) {
  // Unknown fields are reported first, so a misspelt field is named as such rather than as a
  // missing one.
  if (const std::optional<std::string> unknown = UnknownTimeField(o.out))
    throw ArgumentError("--out knows the time fields %Y %m %d %H %M %S and %% for a %, not '" +
                        *unknown + "'");
  const std::vector<std::string> missing = MissingTimeFields(o.out, o.rotation);
  if (!missing.empty())
    throw ArgumentError(
        "--rotate " + std::string(o.rotation == Rotation::Hourly ? "hourly" : "daily") + " needs " +
        FieldList(NeededTimeFields(o.rotation)) +
        " in --out, so that each file of a year gets its own name; missing: " + FieldList(missing) +
        " (like plant-%Y%m%d-%H%M%S.txt)");
}

// The broker options beside --mqtt belong to it, and to the kind of address they serve.
void CheckMqttLogin(const RecordOptions& o) {
  const MqttLogin& login = o.mqttLogin;
  // Checked even with no --mqtt, so that a stray --mqtt-... option is reported instead of being
  // ignored.
  const bool any = !login.passwordFile.empty() || !login.caFile.empty() ||
                   !login.certFile.empty() || !login.keyFile.empty() || !login.clientId.empty();
  if (any && !o.mqtt) throw ArgumentError("the --mqtt-... options only go with --mqtt");
  if (!o.mqtt) return;
  // The password file is the password of the user in the URL, so a URL without a user has nobody
  // to log in.
  if (!login.passwordFile.empty() && o.mqtt->user.empty())
    throw ArgumentError("--mqtt-password-file needs the user in --mqtt: mqtt://USER@HOST/PREFIX");
  // The != is true when exactly one of the two is given, so they must come both or neither.
  if (login.certFile.empty() != login.keyFile.empty())
    throw ArgumentError("--mqtt-cert and --mqtt-key go together");
  if (!o.mqtt->tls && !(login.caFile.empty() && login.certFile.empty()))
    throw ArgumentError("--mqtt-ca, --mqtt-cert and --mqtt-key need an mqtts:// address");
}

// The order matters. Export conflicts and broker options are checked for every mode. Exports
// return before the recording's required options are asked for. The mode becomes Record only once
// some recording option is known to be present.
void CheckCombination(RecordOptions& o, bool widthGiven) {
  const bool exporting = o.mode == RecordOptions::Mode::Csv || o.mode == RecordOptions::Mode::Png;
  if (exporting && GivesLine(o))
    throw ArgumentError("an export reads a record file: it takes no recording options");
  CheckMqttLogin(o);
  if (widthGiven && o.mode != RecordOptions::Mode::Png)
    throw ArgumentError("--width only goes with --png");
  if (o.date && o.mode != RecordOptions::Mode::Csv)
    throw ArgumentError("--date only goes with --csv");
  if (o.unit && !exporting) throw ArgumentError("--unit only goes with --csv or --png");
  if (exporting) return;
  // Neither --csv nor --png nor any recording option was given.
  if (!GivesLine(o)) throw ArgumentError("nothing to do (see --help)");
  o.mode = RecordOptions::Mode::Record;
  // The required options are checked in this order, so only the first one missing is named.
  if (o.addresses.empty()) throw ArgumentError("--addresses is missing");
  if (o.interval == 0) throw ArgumentError("--interval is missing");
  if (o.out.empty()) throw ArgumentError("--out is missing");
  CheckFileName(o);
}

}  // namespace

RecordOptions ParseRecordArguments(const std::vector<std::string>& args) {
  RecordOptions options;
  bool exportChosen = false;
  bool widthGiven = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // i is the option's own index, so count values need indices up to i + count. For {"--png",
    // "a"}, i = 0 and count = 2 make 2 >= 2, which throws "needs two values".
    const auto needs = [&](size_t count) {
      if (i + count >= args.size())
        throw ArgumentError(arg + (count == 1 ? " needs a value" : " needs two values"));
    };
    // Parsing stops here: anything after --help is ignored, and everything parsed before it is
    // dropped.
    if (arg == "--help" || arg == "-h") return RecordOptions{};
    if (arg == "--force") {
      options.force = true;
    } else if (arg == "--png") {
      needs(2);
      // exportChosen is shared by --csv and --png, so a repeated --png and a mix of --csv with
      // --png are both refused.
      if (exportChosen) throw ArgumentError("choose one of --csv and --png");
      exportChosen = true;
      options.mode = RecordOptions::Mode::Png;
      options.recordFile = args[++i];
      options.pngFile = args[++i];
    } else if (LineOptions::Known(arg)) {
      needs(1);
      options.Take(arg, args[++i]);
    } else if (const auto found = ValueOptions().find(arg); found != ValueOptions().end()) {
      needs(1);
      // The export mode itself is set by the --csv setter; this only refuses a second export.
      if (arg == "--csv") {
        if (exportChosen) throw ArgumentError("choose one of --csv and --png");
        exportChosen = true;
      }
      // Noted apart from the stored width so that CheckCombination can refuse a --width given
      // without --png.
      widthGiven = widthGiven || arg == "--width";
      // ++i consumes the value, so the loop continues after it.
      found->second(options, args[++i]);
    } else {
      throw ArgumentError("unknown argument '" + arg + "' (see --help)");
    }
  }
  // Runs only after all arguments are read, because which options fit depends on the mode chosen
  // anywhere on the line.
  CheckCombination(options, widthGiven);
  return options;
}

std::string RecordHelpText() {
  return "Usage: vidava-record --addresses 1,2,5 --interval SECONDS --out FILE [--force]\n"
         "                     [--rotate hourly|daily] [--mqtt URL [--mqtt-...]]\n"
         "                     [--rejoin SECONDS] [--port COMn|DEVICE] [--baud N]\n"
         "                     [--parity none|even|odd] [--data-bits 7|8] [--stop-bits 1|2]\n"
         "       vidava-record --csv RECORD_FILE [--date YYYY-MM-DD] [--unit C|F]\n"
         "       vidava-record --png RECORD_FILE OUT.png [--width PIXELS] [--unit C|F]\n"
         "\n"
         "Records the process and set values of up to eight VQR controllers into a record\n"
         "file that the Recorder's Viewer opens, without the window. Every SECONDS (1..120)\n"
         "each station is read once; Ctrl-C (SIGINT) or SIGTERM finishes the file with End.\n"
         "Every completed line is on the disk before the next cycle starts. A station that\n"
         "stops answering is dropped and the recording goes on; its values are written as\n"
         "32768 (a gap in the Viewer, empty in the CSV) until it answers again. When the\n"
         "whole bus is away (no station answers, the port hung up or disappeared), a line of\n"
         "gaps is written each cycle, the port is opened again with growing pauses, and the\n"
         "stations are read again when the bus is back (unless --rejoin is 0).\n"
         "\n"
         "  --addresses LIST   station addresses (1..255) of slots 1.. in order, comma separated\n"
         "  --interval SECONDS sample time, 1 to 120 seconds\n"
         "  --out FILE         the record file to write. %Y %m %d %H %M %S in it are the\n"
         "                     file's start time (%% a %); a file so named is never replaced:\n"
         "                     a name that is taken gets the next free number (bus1-13-2.txt).\n"
         "                     A name without them that exists is replaced only with --force\n"
         "  --rotate PERIOD    hourly or daily: a new file at each hour or midnight of local\n"
         "                     time, each complete with header and End; --out needs %Y %m\n"
         "                     %d, and hourly %H, so no name comes again within a year\n"
         "  --mqtt URL         also publish each cycle to the MQTT broker at\n"
         "                     mqtt://[USER@]HOST[:PORT]/PREFIX (port 1883 when left out), or\n"
         "                     with TLS at mqtts://... (port 8883): QoS 1, PREFIX/status,\n"
         "                     PREFIX/<address>/pv, sv, state and unit (\u00b0C or \u00b0F,\n"
         "                     once the controller has told it), PREFIX/cycle. A broker that\n"
         "                     is away never holds up the file\n"
         "  --mqtt-password-file FILE\n"
         "                     the password of USER: the file's first line (never give it on\n"
         "                     the command line, which other users can read)\n"
         "  --mqtt-ca FILE     the authority that signed the broker's certificate, PEM\n"
         "                     (the system's store when left out)\n"
         "  --mqtt-cert FILE, --mqtt-key FILE\n"
         "                     a client certificate and its key, PEM, where the broker asks\n"
         "  --mqtt-client-id ID\n"
         "                     the client id (default vidava-record-HOSTNAME-PREFIX)\n"
         "  --rejoin SECONDS   ask a dropped station again this often, in its place in the\n"
         "                     cycle (0 to 3600, default 60; 0: a dropped station stays out,\n"
         "                     and the recording ends when none is left or the port fails)\n" +
         LineOptionsHelp() +
         "While stderr is a terminal, a status line per cycle shows the values read. When\n"
         "cycles take longer than SECONDS, stderr says so once, with the cycle's time.\n"
         "\n"
         "  --csv RECORD_FILE  write the file as CSV to stdout: the local date and time of\n"
         "                     each line (ISO 8601), then per trace its process and set value\n"
         "                     in degrees; a gap is empty\n"
         "  --date YYYY-MM-DD  the date of the file's first line; without it the dates are\n"
         "                     counted back from the file's last change (stderr says which)\n"
         "  --png RECORD_FILE OUT.png\n"
         "                     draw the whole file as the Viewer's chart into a PNG image,\n"
         "                     with a title line and a legend of the stations' colours\n"
         "  --width PIXELS     width of the image, 200 to 10000 (default 1600)\n"
         "  --unit C|F         the unit of the file's stations, where they share one: the CSV's\n"
         "                     value columns and the image's value axis name it. A record file\n"
         "                     does not hold units, so without it none is named\n"
         "  --help             show this text\n"
         "\n"
         "Exit status: 0 finished by SIGINT or SIGTERM, or an export done; 1 the port or a\n"
         "file failed, or with --rejoin 0 no station answers any more; 2 bad arguments, or\n"
         "a --out without time fields that exists, without --force.\n";
}

}  // namespace vidava::recorder
