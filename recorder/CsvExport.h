#pragma once

#include <iosfwd>

namespace vidava::recorder {

class RecordReader;

// Writes an opened record file's data lines as RFC 4180 CSV with CR LF line ends: a header
// row, then per line its time of day as hh:mm:ss (ISO 8601; the file holds no date) and one
// column per trace in degrees with one decimal, empty where the trace has a gap. The lines
// are the Viewer's: a tail cut short by a crash or a power failure is left out. Throws
// std::runtime_error when a line is broken; the lines before it have been written.
void WriteCsv(const RecordReader& reader, std::ostream& csv);

}  // namespace vidava::recorder
