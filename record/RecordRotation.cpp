/*
 * Turns a record-file name pattern into real file names, and moments of local time into period
 * keys. The small TimeFields table, read through FieldFormat, is shared by the checks
 * (UnknownTimeField, HasTimeField, HasTimeFields) and by the expansion in RecordFileName, so a
 * pattern that passes the checks expands with the same letters. Every scan reads "%%" as one unit,
 * so the letter after it is never taken as a field. NumberedName and PeriodKey do not read the
 * pattern.
 */
#include "record/RecordRotation.h"

namespace vidava::recorder {
namespace {

// Each time field and its text in Qt's date format.
struct TimeField {
  char letter;
  const char* format;
};
// HasTimeFields tries each entry in turn, so adding a row here makes a new letter known to every
// check and to the expansion at once.
constexpr TimeField TimeFields[] = {{'Y', "yyyy"}, {'m', "MM"}, {'d', "dd"},
                                    {'H', "HH"},   {'M', "mm"}, {'S', "ss"}};

// The field after a "%": a time field's format, a quoted percent sign for "%%", nothing for
// another letter.
std::optional<std::string> FieldFormat(char letter) {
  // The quotes make Qt's date format emit a literal percent sign rather than read it as format
  // text.
  if (letter == '%') return "'%'";
  for (const TimeField& field : TimeFields) {
    if (field.letter == letter) return field.format;
  }
  return std::nullopt;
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
    // A "%" as the pattern's last character has no letter after it and is reported alone.
    if (i + 1 == pattern.size()) return "%";
    if (!FieldFormat(pattern[i + 1])) return std::string(pattern.substr(i, 2));
    // Skips the letter, so "%%Y" is read as "%%" and then a plain "Y".
    ++i;
  }
  return std::nullopt;
}

std::vector<std::string> NeededTimeFields(Rotation rotation) {
  switch (rotation) {
    case Rotation::Hourly:
      return {"%Y", "%m", "%d", "%H"};
    case Rotation::Daily:
      return {"%Y", "%m", "%d"};
    case Rotation::None:
      break;
  }
  return {};
}

std::vector<std::string> MissingTimeFields(std::string_view pattern, Rotation rotation) {
  std::vector<std::string> missing;
  for (const std::string& field : NeededTimeFields(rotation)) {
    if (!HasTimeField(pattern, field)) missing.push_back(field);
  }
  return missing;
}

bool HasTimeField(std::string_view pattern, std::string_view field) {
  for (size_t i = 0; i + 1 < pattern.size(); ++i) {
    if (pattern[i] != '%') continue;
    if (pattern.substr(i, 2) == field) return true;
    ++i;  // "%%H" is a percent sign and an H
  }
  return false;
}

bool HasTimeFields(std::string_view pattern) {
  for (const TimeField& field : TimeFields) {
    // Builds each two-character field ("%Y", "%m", ...) from the table.
    if (HasTimeField(pattern, std::string{'%', field.letter})) return true;
  }
  return false;
}

std::string RecordFileName(std::string_view pattern, const QDateTime& start) {
  std::string name;
  for (size_t i = 0; i < pattern.size(); ++i) {
    // A "%" before an unknown letter, or at the very end, has no format and is copied as written;
    // the letter after it is copied on the next pass.
    const std::optional<std::string> format =
        pattern[i] == '%' && i + 1 < pattern.size() ? FieldFormat(pattern[i + 1]) : std::nullopt;
    if (format) {
      // For example "bus1-%H.txt" started at 13:05 gives "bus1-13.txt"; "%%" gives "%".
      name += start.toString(QString::fromStdString(*format)).toStdString();
      ++i;
    } else {
      name += pattern[i];
    }
  }
  return name;
}

std::string NumberedName(const std::string& path, int number) {
  // Number 1, and anything below it, leaves the path as it is.
  if (number <= 1) return path;
  const size_t slash = path.rfind('/');
  const size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
  // For example "logs/bus1-13.txt" with 2 gives "logs/bus1-13-2.txt", while "logs.d/bus1" gives
  // "logs.d/bus1-2", because its only dot is in the folder's name.
  size_t dot = path.rfind('.');
  // A dot that starts the name (".bus1") or sits in a folder's name is no extension's.
  if (dot == std::string::npos || dot <= nameStart) dot = path.size();
  return path.substr(0, dot) + "-" + std::to_string(number) + path.substr(dot);
}

std::string PeriodKey(Rotation rotation, const QDateTime& time) {
  switch (rotation) {
    case Rotation::Hourly:
      // The offset from UTC is in seconds, so the two passes of a repeated autumn hour get
      // different keys.
      return time.toString("yyyy-MM-dd HH").toStdString() + " " +
             std::to_string(time.offsetFromUtc());
    case Rotation::Daily:
      return time.toString("yyyy-MM-dd").toStdString();
    case Rotation::None:
      break;
  }
  // Without rotation every moment gets the same empty key, so no new period ever starts.
  return {};
}

}  // namespace vidava::recorder
