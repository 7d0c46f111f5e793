/*
 * Handles the time fields in record file name patterns and the per-period keys that decide when a
 * new file starts. FieldFormat maps each letter after a "%" to Qt's date format, and every
 * function scanning a pattern steps over a "%" and the character after it together, so "%%" is
 * read as one literal percent sign.
 */
#include "recorder/RecordRotation.h"

namespace vidava::recorder {
namespace {

// Each time field and its text in Qt's date format.
struct TimeField {
  char letter;
  const char* format;
};
constexpr TimeField TimeFields[] = {{'Y', "yyyy"}, {'m', "MM"}, {'d', "dd"},
                                    {'H', "HH"},   {'M', "mm"}, {'S', "ss"}};

// The field after a "%": a time field's format, a quoted percent sign for "%%", nothing for
// another letter.
std::optional<std::string> FieldFormat(char letter) {
  // Quoted so that Qt's toString writes the percent sign as text.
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
    if (i + 1 == pattern.size()) return "%";
    if (!FieldFormat(pattern[i + 1])) return std::string(pattern.substr(i, 2));
    // Skips the checked letter: in "%%Y" the second "%" is not taken as the start of another
    // field.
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
  // The loop stops before the last character, since a field takes two; a lone trailing "%" never
  // matches.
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
    const std::optional<std::string> format =
        pattern[i] == '%' && i + 1 < pattern.size() ? FieldFormat(pattern[i + 1]) : std::nullopt;
    if (format) {
      name += start.toString(QString::fromStdString(*format)).toStdString();
      ++i;
    } else {
      name += pattern[i];
    }
  }
  return name;
}

std::string PeriodKey(Rotation rotation, const QDateTime& time) {
  switch (rotation) {
    case Rotation::Hourly:
      // At 08:15 the hourly key ends in " 08", so every moment until 09:00 that day shares it.
      return time.toString("yyyy-MM-dd HH").toStdString();
    case Rotation::Daily:
      return time.toString("yyyy-MM-dd").toStdString();
    case Rotation::None:
      break;
  }
  // Without rotation every moment gets the empty key, so the recording stays in one file.
  return {};
}

}  // namespace vidava::recorder
