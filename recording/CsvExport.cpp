#include "recording/CsvExport.h"

#include <array>
#include <functional>
#include <optional>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "recording/ChartScale.h"
#include "recording/RecordReader.h"

namespace vidava::recorder {
namespace {

constexpr char CrLf[] = "\r\n";
constexpr int SecondsPerDay = 24 * 3600;

// A time of day that is more than half a day earlier than the line before it: midnight
// passed between them. A clock set back (the autumn hour, a correction) is no midnight.
bool PassedMidnight(int before, int after) {
  return before - after > SecondsPerDay / 2;
}

// The process and set values of a block of lines, per trace.
struct LineValues {
  std::array<std::vector<int32_t>, TraceSlots> pv, sv;
  TraceColumns pvColumns, svColumns;
  LineValues() {
    for (int n = 0; n < TraceSlots; ++n) {
      pv[n].assign(BlockPoints, 0);
      sv[n].assign(BlockPoints, 0);
      pvColumns[n] = pv[n];
      svColumns[n] = sv[n];
    }
  }
};

// Calls line(block, i) for every data line of the file in order, a block at a time.
void ForEachLine(const RecordReader& reader, LineValues& values,
                 const std::function<void(const RecordReader::Block&, int)>& line) {
  for (int64_t first = 0; first < reader.RecordCount();) {
    const RecordReader::Block block =
        reader.ReadBlock(first, 1, values.pvColumns, values.svColumns);
    for (int i = 0; i < block.points; ++i) line(block, i);
    first += block.points;
    // The header is line 1.
    if (block.broken) throw std::runtime_error("line " + std::to_string(first + 2) + " is broken");
    if (block.points < BlockPoints) break;
  }
}

void WriteHeaderRow(const RecordHeader& header, std::optional<TemperatureUnit> unit,
                    std::ostream& csv) {
  const std::string after = unit ? " (" + std::string(UnitSymbol(*unit)) + ")" : "";
  csv << "time";
  for (int n = 1; n <= TraceSlots; ++n) {
    const int address = header.FileTraceAddress[n - 1];
    if (address == 0) continue;
    const std::string trace =
        "slot " + std::to_string(n) + " (station " + std::to_string(address) + ")";
    csv << ',' << trace << " PV" << after << ',' << trace << " SV" << after;
  }
  csv << CrLf;
}

std::string ValueCell(int32_t value) {
  return value == NoData ? "" : ValueText(value);
}

}  // namespace

QDate FirstLineDate(const RecordReader& reader, const QDateTime& lastWritten) {
  LineValues values;
  std::optional<int> last;
  int midnights = 0;
  ForEachLine(reader, values, [&](const RecordReader::Block& block, int i) {
    const std::optional<int> stamp = block.stamps[i];
    if (!stamp) return;
    if (last && PassedMidnight(*last, *stamp)) ++midnights;
    last = stamp;
  });
  if (!last) return {};
  const bool writtenAfterMidnight = *last > lastWritten.time().msecsSinceStartOfDay() / 1000;
  return lastWritten.date().addDays(-midnights - (writtenAfterMidnight ? 1 : 0));
}

void WriteCsv(const RecordReader& reader, const QDate& firstLine, std::ostream& csv,
              std::optional<TemperatureUnit> unit) {
  const RecordHeader& header = reader.Header();
  WriteHeaderRow(header, unit, csv);
  LineValues values;
  QDate date = firstLine;
  std::optional<int> last;
  ForEachLine(reader, values, [&](const RecordReader::Block& block, int i) {
    const std::optional<int> stamp = block.stamps[i];
    if (stamp) {
      if (last && PassedMidnight(*last, *stamp)) date = date.addDays(1);
      last = stamp;
      const QTime time = QTime::fromMSecsSinceStartOfDay(*stamp * 1000);
      csv << date.toString(Qt::ISODate).toStdString() << 'T'
          << time.toString("HH:mm:ss").toStdString();
    }
    for (int n = 0; n < TraceSlots; ++n) {
      if (header.FileTraceAddress[n] == 0) continue;
      csv << ',' << ValueCell(values.pv[n][i]) << ',' << ValueCell(values.sv[n][i]);
    }
    csv << CrLf;
  });
}

}  // namespace vidava::recorder
