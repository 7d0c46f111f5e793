// vidava-record's command line: what each form asks for, and the reason given for each
// command line that cannot be run.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "record/RecordOptions.h"

namespace vidava::recorder {
namespace {

struct BadArguments {
  const char* name;
  std::vector<std::string> args;
  std::string message;
};

class RecordArgumentErrors : public ::testing::TestWithParam<BadArguments> {};

TEST_P(RecordArgumentErrors, RefusedWithTheReason) {
  try {
    ParseRecordArguments(GetParam().args);
    FAIL() << "accepted";
  } catch (const ArgumentError& error) {
    EXPECT_EQ(error.what(), GetParam().message);
  }
}

const std::vector<std::string> Recording = {"--addresses", "1,2",   "--interval",
                                            "5",           "--out", "plant.txt"};
std::vector<std::string> RecordingWith(std::vector<std::string> more) {
  more.insert(more.begin(), Recording.begin(), Recording.end());
  return more;
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordArgumentErrors,
    ::testing::Values(
        BadArguments{"Nothing", {}, "nothing to do (see --help)"},
        BadArguments{"Unknown", {"--speed", "9600"}, "unknown argument '--speed' (see --help)"},
        BadArguments{
            "NoAddresses", {"--interval", "5", "--out", "a.txt"}, "--addresses is missing"},
        BadArguments{"NoInterval", {"--addresses", "1", "--out", "a.txt"}, "--interval is missing"},
        BadArguments{"NoOut", {"--addresses", "1", "--interval", "5"}, "--out is missing"},
        BadArguments{"ValueMissing", {"--addresses", "1", "--out"}, "--out needs a value"},
        BadArguments{"PngOneValue", {"--png", "plant.txt"}, "--png needs two values"},
        BadArguments{"AddressZero", RecordingWith({"--addresses", "0,2"}),
                     "--addresses must be station addresses from 1 to 255, like 1,2,5, not '0'"},
        BadArguments{"AddressHigh", RecordingWith({"--addresses", "1,256"}),
                     "--addresses must be station addresses from 1 to 255, like 1,2,5, not '256'"},
        BadArguments{"AddressEmpty", RecordingWith({"--addresses", "1,,2"}),
                     "--addresses must be station addresses from 1 to 255, like 1,2,5, not ''"},
        BadArguments{"NineStations", RecordingWith({"--addresses", "1,2,3,4,5,6,7,8,9"}),
                     "--addresses takes at most 8 stations"},
        BadArguments{"IntervalZero", RecordingWith({"--interval", "0"}),
                     "--interval must be seconds from 1 to 120, not '0'"},
        BadArguments{"IntervalLong", RecordingWith({"--interval", "121"}),
                     "--interval must be seconds from 1 to 120, not '121'"},
        BadArguments{"IntervalFraction", RecordingWith({"--interval", "2.5"}),
                     "--interval must be seconds from 1 to 120, not '2.5'"},
        BadArguments{"PortNine", RecordingWith({"--port", "COM9"}),
                     "--port must be COM1..COM8 or a device path, not 'COM9'"},
        BadArguments{"PortName", RecordingWith({"--port", "ttyUSB0"}),
                     "--port must be COM1..COM8 or a device path, not 'ttyUSB0'"},
        BadArguments{"NetworkPortWithoutPort", RecordingWith({"--port", "tcp://plantbox"}),
                     "--port tcp://plantbox needs a host and a port: tcp://HOST:PORT or "
                     "rfc2217://HOST:PORT"},
        BadArguments{"NetworkPortWithoutHost", RecordingWith({"--port", "rfc2217://:2000"}),
                     "--port rfc2217://:2000 needs a host and a port: tcp://HOST:PORT or "
                     "rfc2217://HOST:PORT"},
        BadArguments{"Baud", RecordingWith({"--baud", "115200"}),
                     "--baud must be one of 2400, 4800, 9600, 19200, 38400, not '115200'"},
        BadArguments{"Parity", RecordingWith({"--parity", "E"}),
                     "--parity must be one of none, even, odd, not 'E'"},
        BadArguments{"DataBits", RecordingWith({"--data-bits", "6"}),
                     "--data-bits must be one of 7, 8, not '6'"},
        BadArguments{"StopBits", RecordingWith({"--stop-bits", "1.5"}),
                     "--stop-bits must be one of 1, 2, not '1.5'"},
        BadArguments{"ExportWithRecording",
                     {"--csv", "plant.txt", "--interval", "5"},
                     "an export reads a record file: it takes no recording options"},
        BadArguments{"TwoExports",
                     {"--csv", "plant.txt", "--png", "plant.txt", "plant.png"},
                     "choose one of --csv and --png"},
        BadArguments{"DateNotIso",
                     {"--csv", "plant.txt", "--date", "13.12.2026"},
                     "--date must be a date like 2026-12-13, not '13.12.2026'"},
        BadArguments{"DateWithoutCsv",
                     {"--png", "plant.txt", "plant.png", "--date", "2026-12-13"},
                     "--date only goes with --csv"},
        BadArguments{"WidthWithoutPng",
                     {"--csv", "plant.txt", "--width", "800"},
                     "--width only goes with --png"},
        BadArguments{
            "UnitNotCOrF", {"--csv", "plant.txt", "--unit", "K"}, "--unit must be C or F, not 'K'"},
        BadArguments{"UnitWhileRecording", RecordingWith({"--unit", "C"}),
                     "--unit only goes with --csv or --png"},
        BadArguments{"RotateWeekly", RecordingWith({"--rotate", "weekly"}),
                     "--rotate must be hourly or daily, not 'weekly'"},
        BadArguments{"RotateWithoutTimeField", RecordingWith({"--rotate", "daily"}),
                     "--rotate daily needs %Y %m %d in --out, so that each file of a year gets "
                     "its own name; missing: %Y %m %d (like plant-%Y%m%d-%H%M%S.txt)"},
        BadArguments{"HourlyWithDayOnly",
                     RecordingWith({"--out", "plant-%Y%m%d.txt", "--rotate", "hourly"}),
                     "--rotate hourly needs %Y %m %d %H in --out, so that each file of a year "
                     "gets its own name; missing: %H (like plant-%Y%m%d-%H%M%S.txt)"},
        // The next day would find the day before's files.
        BadArguments{"HourlyWithHourOnly",
                     RecordingWith({"--out", "bus-%H.txt", "--rotate", "hourly"}),
                     "--rotate hourly needs %Y %m %d %H in --out, so that each file of a year "
                     "gets its own name; missing: %Y %m %d (like plant-%Y%m%d-%H%M%S.txt)"},
        BadArguments{"DailyWithoutYear",
                     RecordingWith({"--out", "%m/bus1-%d.txt", "--rotate", "daily"}),
                     "--rotate daily needs %Y %m %d in --out, so that each file of a year gets "
                     "its own name; missing: %Y (like plant-%Y%m%d-%H%M%S.txt)"},
        BadArguments{"UnknownTimeField", RecordingWith({"--out", "plant-%F.txt"}),
                     "--out knows the time fields %Y %m %d %H %M %S and %% for a %, not '%F'"},
        BadArguments{"MqttNoPrefix", RecordingWith({"--mqtt", "mqtt://broker"}),
                     "--mqtt must be mqtt[s]://[USER@]HOST[:PORT]/PREFIX, not 'mqtt://broker': "
                     "the /PREFIX after the host is missing"},
        BadArguments{"MqttPasswordInAddress",
                     RecordingWith({"--mqtt", "mqtt://rec:secret@broker/plant"}),
                     "--mqtt must be mqtt[s]://[USER@]HOST[:PORT]/PREFIX, not "
                     "'mqtt://rec:secret@broker/plant': a password has no place in the "
                     "address: give it in --mqtt-password-file"},
        BadArguments{"MqttSysPrefix", RecordingWith({"--mqtt", "mqtt://broker/$SYS/x"}),
                     "--mqtt must be mqtt[s]://[USER@]HOST[:PORT]/PREFIX, not "
                     "'mqtt://broker/$SYS/x': the PREFIX may not start with $, which brokers "
                     "keep for themselves"},
        BadArguments{"MqttOptionWithoutMqtt", RecordingWith({"--mqtt-ca", "ca.pem"}),
                     "the --mqtt-... options only go with --mqtt"},
        BadArguments{"PasswordWithoutUser",
                     RecordingWith({"--mqtt", "mqtt://broker/plant", "--mqtt-password-file", "pw"}),
                     "--mqtt-password-file needs the user in --mqtt: mqtt://USER@HOST/PREFIX"},
        BadArguments{"CertWithoutKey",
                     RecordingWith({"--mqtt", "mqtts://broker/plant", "--mqtt-cert", "c.pem"}),
                     "--mqtt-cert and --mqtt-key go together"},
        BadArguments{"CaWithoutTls",
                     RecordingWith({"--mqtt", "mqtt://broker/plant", "--mqtt-ca", "ca.pem"}),
                     "--mqtt-ca, --mqtt-cert and --mqtt-key need an mqtts:// address"},
        BadArguments{"ExportWithMqtt",
                     {"--csv", "plant.txt", "--mqtt", "mqtt://broker/plant"},
                     "an export reads a record file: it takes no recording options"},
        BadArguments{"RejoinLong", RecordingWith({"--rejoin", "3601"}),
                     "--rejoin must be seconds from 0 to 3600, not '3601'"},
        BadArguments{"ExportWithRejoin",
                     {"--csv", "plant.txt", "--rejoin", "0"},
                     "an export reads a record file: it takes no recording options"},
        BadArguments{"WidthSmall",
                     {"--png", "plant.txt", "plant.png", "--width", "20"},
                     "--width must be pixels from 200 to 10000, not '20'"}),
    [](const auto& info) { return info.param.name; });

TEST(RecordArguments, EachFormSaysWhatToDo) {
  const RecordOptions record = ParseRecordArguments(
      {"--port", "/dev/ttyUSB1", "--addresses", "1,2,5", "--interval", "5", "--out", "plant.txt",
       "--baud", "19200", "--parity", "odd", "--data-bits", "8", "--stop-bits", "2"});
  EXPECT_EQ(record.mode, RecordOptions::Mode::Record);
  EXPECT_EQ(record.device, "/dev/ttyUSB1");
  EXPECT_EQ(record.addresses, (std::vector<int>{1, 2, 5}));
  EXPECT_EQ(record.interval, 5);
  EXPECT_EQ(record.out, "plant.txt");
  EXPECT_FALSE(record.rejoin.has_value());  // the default
  EXPECT_EQ(ParseRecordArguments(RecordingWith({"--rejoin", "0"})).rejoin, 0);
  const LineChoice line = record.LineFrom(LineChoice{3, 0, 0, 0, 0});
  EXPECT_EQ(line.ComPort, 0);  // the device path stands in for COM1
  EXPECT_EQ(line.ComBaudRate, 3);
  EXPECT_EQ(line.ComParity, 2);
  EXPECT_EQ(line.ComBitLen, 1);
  EXPECT_EQ(line.ComStopBit, 1);
  // A bus behind a device server stands in for COM1 the same way.
  EXPECT_EQ(ParseRecordArguments({"--port", "rfc2217://plantbox:2000", "--addresses", "1",
                                  "--interval", "5", "--out", "plant.txt"})
                .device,
            "rfc2217://plantbox:2000");

  // Line options left out keep the settings file's choice.
  const RecordOptions fromFile = ParseRecordArguments(RecordingWith({"--port", "COM3"}));
  const LineChoice stored{0, 1, 0, 1, 1};
  const LineChoice mixed = fromFile.LineFrom(stored);
  EXPECT_EQ(mixed.ComPort, 2);
  EXPECT_EQ(mixed.ComBaudRate, 1);
  EXPECT_EQ(mixed.ComParity, 0);
  EXPECT_EQ(mixed.ComBitLen, 1);
  EXPECT_EQ(mixed.ComStopBit, 1);
  EXPECT_FALSE(fromFile.force);

  const RecordOptions csv = ParseRecordArguments({"--csv", "plant.txt"});
  EXPECT_EQ(csv.mode, RecordOptions::Mode::Csv);
  EXPECT_EQ(csv.recordFile, "plant.txt");
  const RecordOptions png = ParseRecordArguments({"--png", "plant.txt", "p.png", "--width", "900"});
  EXPECT_EQ(png.mode, RecordOptions::Mode::Png);
  EXPECT_EQ(png.pngFile, "p.png");
  EXPECT_EQ(png.width, 900);
  EXPECT_FALSE(png.unit);
  EXPECT_EQ(ParseRecordArguments({"--png", "plant.txt", "p.png", "--unit", "F"}).unit,
            TemperatureUnit::Fahrenheit);
  EXPECT_EQ(ParseRecordArguments({"--csv", "plant.txt", "--unit", "C"}).unit,
            TemperatureUnit::Celsius);
  EXPECT_EQ(ParseRecordArguments({"--out", "x", "--help"}).mode, RecordOptions::Mode::Help);

  const RecordOptions plant =
      ParseRecordArguments(RecordingWith({"--out", "bus1-%Y%m%d.txt", "--rotate", "daily", "--mqtt",
                                          "mqtt://broker:1884/plant/bus1"}));
  EXPECT_EQ(plant.rotation, Rotation::Daily);
  // The README's own daily and hourly examples.
  EXPECT_EQ(
      ParseRecordArguments(RecordingWith({"--out", "%Y/%m/bus1-%d.txt", "--rotate", "daily"})).out,
      "%Y/%m/bus1-%d.txt");
  EXPECT_EQ(
      ParseRecordArguments(RecordingWith({"--out", "%Y/%m/%d/bus1-%H.txt", "--rotate", "hourly"}))
          .rotation,
      Rotation::Hourly);
  ASSERT_TRUE(plant.mqtt);
  EXPECT_EQ(plant.mqtt->host, "broker");
  EXPECT_EQ(plant.mqtt->port, 1884);
  EXPECT_EQ(plant.mqtt->prefix, "plant/bus1");
  EXPECT_FALSE(record.mqtt);
  EXPECT_EQ(record.rotation, Rotation::None);
}

// The options line of the service's example file, read as systemd reads an environment file:
// comments skipped, a backslash at the end of a line joins the next, then split at spaces.
std::vector<std::string> ExampleOptions() {
  std::ifstream file(VIDAVA_RECORD_CONF_EXAMPLE);
  std::string line;
  std::string value;
  bool continued = false;
  while (std::getline(file, line)) {
    if (!continued && (line.empty() || line[0] == '#')) continue;
    if (!continued && line.rfind("VIDAVA_RECORD_OPTIONS=", 0) != 0) continue;
    if (!continued) line = line.substr(line.find('=') + 1);
    continued = !line.empty() && line.back() == '\\';
    value += (continued ? line.substr(0, line.size() - 1) : line) + " ";
    if (!continued) break;
  }
  std::istringstream words(value);
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  return args;
}

TEST(RecordArguments, TheServiceExampleIsARecordingThatPublishes) {
  const RecordOptions example = ParseRecordArguments(ExampleOptions());
  EXPECT_EQ(example.mode, RecordOptions::Mode::Record);
  EXPECT_EQ(example.device, "/dev/ttyUSB0");
  EXPECT_EQ(example.rotation, Rotation::Daily);
  EXPECT_TRUE(example.mqtt);
  EXPECT_EQ(example.out, "bus1-%Y%m%d-%H%M%S.txt");
}

TEST(RecordArguments, HelpSaysTheExitStatuses) {
  // The exit statuses a service manager acts on.
  const std::string help = RecordHelpText();
  EXPECT_NE(help.find("1 the port or a\nfile failed, or with --rejoin 0 no station answers any "
                      "more; 2 bad arguments"),
            std::string::npos)
      << help;
}

}  // namespace
}  // namespace vidava::recorder
