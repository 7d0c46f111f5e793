/*
 * Writes a record file as CSV by reading its lines in blocks of BlockPoints into one reused buffer
 * per trace slot, then emitting one row per point of each block.
 */
#include "recorder/CsvExport.h"

#include <cstdio>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "recorder/ChartScale.h"
#include "recorder/RecordReader.h"

namespace vidava::recorder {
namespace {

constexpr char CrLf[] = "\r\n";

std::string IsoTime(const std::optional<int>& seconds) {
  if (!seconds) return "";
  char text[16];
  // For example 3725 seconds gives "01:02:05"; a point without a stamp gets an empty time field.
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", *seconds / 3600, *seconds / 60 % 60,
                *seconds % 60);
  return text;
}

void WriteHeaderRow(const RecordHeader& header, std::ostream& csv) {
  csv << "time";
  for (int n = 1; n <= TraceSlots; ++n) {
    const int address = header.FileTraceAddress[n - 1];
    // Slots with address 0 get no column; WriteCsv skips the same slots, so each row matches this
    // header.
    if (address != 0) csv << ",slot " << n << " (station " << address << ")";
  }
  csv << CrLf;
}

}  // namespace

void WriteCsv(const RecordReader& reader, std::ostream& csv) {
  const RecordHeader& header = reader.Header();
  WriteHeaderRow(header, csv);
  std::array<std::vector<int32_t>, TraceSlots> storage;
  TraceColumns columns;
  for (int n = 0; n < TraceSlots; ++n) {
    storage[n].assign(BlockPoints, 0);
    columns[n] = storage[n];
  }
  // Ends when a block comes back shorter than BlockPoints, or when first reaches the record count.
  for (int64_t first = 0; first < reader.RecordCount();) {
    const RecordReader::Block block = reader.ReadBlock(first, 1, columns);
    for (int i = 0; i < block.points; ++i) {
      csv << IsoTime(block.stamps[i]);
      for (int n = 0; n < TraceSlots; ++n) {
        if (header.FileTraceAddress[n] == 0) continue;
        csv << ',';
        if (storage[n][i] != NoData) csv << ValueText(storage[n][i]);
      }
      csv << CrLf;
    }
    first += block.points;
    // The header is line 1.
    if (block.broken) throw std::runtime_error("line " + std::to_string(first + 2) + " is broken");
    if (block.points < BlockPoints) break;
  }
}

}  // namespace vidava::recorder
