#pragma once

#include <QDate>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "record/MqttMessages.h"
#include "record/RecordRotation.h"
#include "recording/TemperatureUnit.h"
#include "ui/CommandLine.h"

namespace vidava::recorder {

using vidava::ArgumentError;

// What vidava-record was asked to do. Line options left out come from the settings file.
struct RecordOptions : LineOptions {
  enum class Mode { Record, Csv, Png, Help };
  Mode mode = Mode::Help;

  // Recording; the line options are LineOptions'.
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
  // The unit the file's stations share, as the user knows it: the record file does not say.
  std::optional<TemperatureUnit> unit;
};

// Arguments without the program name. Throws ArgumentError.
RecordOptions ParseRecordArguments(const std::vector<std::string>& args);
std::string RecordHelpText();

}  // namespace vidava::recorder
