#pragma once

#include <iosfwd>

namespace vidava::recorder {

// Writes a record file's data lines as RFC 4180 CSV with CR LF line ends: a header row, then
// per line its time of day as hh:mm:ss (ISO 8601; the file holds no date) and one column per
// trace in degrees with one decimal, empty where the trace has a gap. A last line cut short by
// a crash is left out, as the Viewer leaves it. Throws std::runtime_error when the header is
// not a record header or a line is broken; the lines before it have been written.
void WriteCsv(std::istream& record, std::ostream& csv);

}  // namespace vidava::recorder
