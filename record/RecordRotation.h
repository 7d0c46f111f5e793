#pragma once

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Record files per period: the file name pattern with time fields, and which period a moment
// of local time falls in. Pure functions, no I/O.
namespace vidava::recorder {

enum class Rotation { None, Hourly, Daily };

// "hourly" or "daily".
std::optional<Rotation> RotationByName(std::string_view name);

// The pattern's first "%" sequence that is not one of %Y %m %d %H %M %S %%, such as "%F" or
// a lone "%" at the end; nothing when every one is known.
std::optional<std::string> UnknownTimeField(std::string_view pattern);
// The fields a pattern needs so that no two periods within a year share a name: "%Y", "%m",
// "%d" and, hourly, "%H"; nothing without rotation.
std::vector<std::string> NeededTimeFields(Rotation rotation);
// Those of them that the pattern lacks.
std::vector<std::string> MissingTimeFields(std::string_view pattern, Rotation rotation);
bool HasTimeField(std::string_view pattern, std::string_view field);
// Whether the pattern has any time field: without one it names one plain file.
bool HasTimeFields(std::string_view pattern);

// The pattern with its time fields filled from start (local time), "%%" as "%".
std::string RecordFileName(std::string_view pattern, const QDateTime& start);

// The name for a file whose pattern-made name is taken: "-2", "-3", ... before the extension
// (bus1-13.txt, bus1-13-2.txt); number 1 is the name itself.
std::string NumberedName(const std::string& path, int number);

// Moments of one period share a key; without rotation every moment shares one. By local date
// and hour, so a day with a clock change still starts a new file at each hour it has; the
// hour that autumn repeats has its own key, by its offset from UTC.
std::string PeriodKey(Rotation rotation, const QDateTime& time);

}  // namespace vidava::recorder
