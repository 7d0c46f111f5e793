#pragma once

#include <QDate>
#include <QDateTime>
#include <iosfwd>
#include <optional>

#include "recording/TemperatureUnit.h"

namespace vidava::recorder {

class RecordReader;

// The date of an opened record file's first line. The file holds only times of day, so the
// date is counted back from the local date and time its last line was written (the file's
// last change): one day for each midnight between the lines, and one more where the last
// line's time of day is later than lastWritten's. Nothing when no line has a readable time.
QDate FirstLineDate(const RecordReader& reader, const QDateTime& lastWritten);

// Writes an opened record file's data lines as RFC 4180 CSV with CR LF line ends: a header
// row, then per line its local date and time in ISO 8601 (2026-12-13T08:15:05; the date
// advances at each midnight from firstLine's) and per trace its process and set value in
// degrees with one decimal, empty where the trace has a gap; unit, where the caller knows it,
// is named in each value column's title ("slot 1 (station 5) PV (°C)"). The lines are the
// Viewer's: a tail cut short by a crash or a power failure is left out. Throws
// std::runtime_error when a line is broken; the lines before it have been written.
void WriteCsv(const RecordReader& reader, const QDate& firstLine, std::ostream& csv,
              std::optional<TemperatureUnit> unit = std::nullopt);

}  // namespace vidava::recorder
