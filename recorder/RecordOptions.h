#pragma once

#include <QDate>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "recorder/MqttMessages.h"
#include "recorder/RecordRotation.h"
#include "ui/LineSettings.h"

namespace vidava::recorder {

// A command line that cannot be run; what() is the one-line reason shown to the user.
class ArgumentError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// What vidava-record was asked to do. Line options left out come from the settings file.
struct RecordOptions {
  enum class Mode { Record, Csv, Png, Help };
  Mode mode = Mode::Help;

  // Recording.
  std::optional<int> comPort;         // COMn given as n (1..8)
  std::optional<std::string> device;  // a device path given instead of COMn
  std::optional<int> baudIndex;       // item indexes of the settings dialog's groups
  std::optional<int> parityIndex;
  std::optional<int> bitLenIndex;
  std::optional<int> stopBitIndex;
  std::vector<int> addresses;  // stations of slots 1.., at most eight
  int interval = 0;            // seconds
  std::string out;             // may hold time fields (%Y %m %d %H %M %S)
  bool force = false;          // replace an existing record file
  Rotation rotation = Rotation::None;
  std::optional<MqttTarget> mqtt;  // publish each cycle's values there too
  MqttLogin mqttLogin;
  // Seconds between attempts to take a dropped station back; 0: a drop is for good.
  std::optional<int> rejoin;
  static constexpr int DefaultRejoin = 60;

  // Exports.
  std::string recordFile;
  std::optional<QDate> date;  // of the CSV's first line
  std::string pngFile;
  int width = 1600;

  // The settings file's choice with the line options given here put over it.
  LineChoice LineFrom(const LineChoice& stored) const;
};

// Arguments without the program name. Throws ArgumentError.
RecordOptions ParseRecordArguments(const std::vector<std::string>& args);
std::string RecordHelpText();

}  // namespace vidava::recorder
