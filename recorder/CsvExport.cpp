#include "recorder/CsvExport.h"

#include <cstdio>
#include <istream>
#include <ostream>
#include <stdexcept>
#include <string>

#include "recorder/ChartScale.h"
#include "recorder/RecordFormat.h"

namespace vidava::recorder {
namespace {

constexpr char CrLf[] = "\r\n";

std::string IsoTime(std::string_view stamp) {
  const std::optional<int> seconds = ReadTimeOfDay(stamp);
  if (!seconds) return "";
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", *seconds / 3600, *seconds / 60 % 60,
                *seconds % 60);
  return text;
}

void WriteHeaderRow(const RecordHeader& header, std::ostream& csv) {
  csv << "time";
  for (int n = 1; n <= TraceSlots; ++n) {
    const int address = header.FileTraceAddress[n - 1];
    if (address != 0) csv << ",slot " << n << " (station " << address << ")";
  }
  csv << CrLf;
}

// One line read with its CR LF; false at the end of the file or for a line without its LF.
bool ReadRecordLine(std::istream& record, std::string& line) {
  if (!std::getline(record, line) || record.eof()) return false;
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return true;
}

}  // namespace

void WriteCsv(std::istream& record, std::ostream& csv) {
  std::string line;
  const std::optional<RecordHeader> header =
      ReadRecordLine(record, line) ? CheckHeader(line) : std::nullopt;
  if (!header) throw std::runtime_error("not a record file (its first line is no record header)");
  WriteHeaderRow(*header, csv);
  for (int number = 2; ReadRecordLine(record, line); ++number) {
    const DataLine data = ParseDataLine(line, *header);
    if (data.kind == DataLine::End) break;
    if (data.kind == DataLine::Broken)
      throw std::runtime_error("line " + std::to_string(number) + " is broken");
    csv << IsoTime(data.timeText);
    for (int k = 0; k < header->FileTraceCount; ++k) {
      csv << ',';
      if (data.values[k] != NoData) csv << ValueText(data.values[k]);
    }
    csv << CrLf;
  }
}

}  // namespace vidava::recorder
