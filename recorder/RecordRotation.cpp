#include "recorder/RecordRotation.h"

namespace vidava {
namespace {

constexpr std::string_view TimeFields = "YmdHMS%";

// The text of one known field at start, "%" for "%%".
QString FieldText(char field, const QDateTime& start) {
  switch (field) {
    case 'Y':
      return start.toString("yyyy");
    case 'm':
      return start.toString("MM");
    case 'd':
      return start.toString("dd");
    case 'H':
      return start.toString("HH");
    case 'M':
      return start.toString("mm");
    case 'S':
      return start.toString("ss");
    default:
      return "%";
  }
}

}  // namespace

std::optional<Rotation> RotationByName(std::string_view name) {
  if (name == "hourly") return Rotation::Hourly;
  if (name == "daily") return Rotation::Daily;
  return std::nullopt;
}

std::optional<std::string> UnknownTimeField(std::string_view pattern) {
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (i + 1 == pattern.size()) return "%";
    if (TimeFields.find(pattern[i + 1]) == std::string_view::npos)
      return std::string(pattern.substr(i, 2));
    ++i;
  }
  return std::nullopt;
}

std::optional<std::string> NeededTimeField(Rotation rotation) {
  switch (rotation) {
    case Rotation::Hourly:
      return "%H";
    case Rotation::Daily:
      return "%d";
    case Rotation::None:
      break;
  }
  return std::nullopt;
}

bool HasTimeField(std::string_view pattern, std::string_view field) {
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (pattern.substr(i, 2) == field) return true;
    ++i;  // "%%H" is a percent sign and an H
  }
  return false;
}

std::string RecordFileName(std::string_view pattern, const QDateTime& start) {
  std::string name;
  for (size_t i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == '%' && i + 1 < pattern.size() &&
        TimeFields.find(pattern[i + 1]) != std::string_view::npos) {
      name += FieldText(pattern[++i], start).toStdString();
    } else {
      name += pattern[i];
    }
  }
  return name;
}

std::string PeriodKey(Rotation rotation, const QDateTime& time) {
  switch (rotation) {
    case Rotation::Hourly:
      return time.toString("yyyy-MM-dd HH").toStdString();
    case Rotation::Daily:
      return time.toString("yyyy-MM-dd").toStdString();
    case Rotation::None:
      break;
  }
  return {};
}

}  // namespace vidava
