#pragma once

#include <QDateTime>
#include <optional>
#include <string>
#include <string_view>

// Record files per period: the file name pattern with time fields, and which period a moment
// of local time falls in. Pure functions, no I/O.
namespace vidava::recorder {

enum class Rotation { None, Hourly, Daily };

// "hourly" or "daily".
std::optional<Rotation> RotationByName(std::string_view name);

// The pattern's first "%" sequence that is not one of %Y %m %d %H %M %S %%, such as "%F" or
// a lone "%" at the end; nothing when every one is known.
std::optional<std::string> UnknownTimeField(std::string_view pattern);
// The field that must be in the pattern so that each period's file gets a name of its own
// ("%H" hourly, "%d" daily); nothing without rotation.
std::optional<std::string> NeededTimeField(Rotation rotation);
bool HasTimeField(std::string_view pattern, std::string_view field);

// The pattern with its time fields filled from start (local time), "%%" as "%".
std::string RecordFileName(std::string_view pattern, const QDateTime& start);

// Moments of one period share a key; without rotation every moment shares one. By local date
// and hour, so a day with a clock change still starts a new file at each hour it has.
std::string PeriodKey(Rotation rotation, const QDateTime& time);

}  // namespace vidava::recorder
