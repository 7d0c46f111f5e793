/*
 * Reads one station's PV and SV columns out of a record file. The header's non-zero trace
 * addresses give the station order. Each fixed-length data line is then read by seeking, and every
 * line yields one entry per column, so lines that fail to parse still keep the vectors aligned.
 */
#include "tuning/RecordTrace.h"

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "recording/RecordFormat.h"
#include "recording/RecordReader.h"

namespace vidava::tuning {

namespace {

using namespace vidava::recorder;

// The checks run in this order so the message gives the specific reason: a folder, a file that
// cannot be opened (with errno's text), or a file the reader refuses.
void OpenRecord(const std::string& path, RecordReader& reader) {
  if (std::filesystem::is_directory(path))
    throw std::runtime_error(path + " is a folder, not a record file");
  if (!std::ifstream(path))
    throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  if (!reader.Open(path))
    throw std::runtime_error(path + " is not a record file" +
                             (reader.Refused() == RecordReader::Refusal::NoDataLine
                                  ? std::string(": it holds no complete data line")
                                  : std::string()));
}

// Empty slots are skipped, so a station's group is its position among the non-zero slots.
std::vector<int> Stations(const RecordHeader& header) {
  std::vector<int> stations;
  for (int address : header.FileTraceAddress)
    if (address != 0) stations.push_back(address);
  return stations;
}

// The SV field of a group: the value ends at the field's first space.
int SetValue(std::string_view line, size_t group) {
  // The SV field is the value field right after the group's first value field, which starts 2
  // characters into the group. A line too short for it gives NoData.
  const size_t at = group * FieldGroupLength + 2 + ValueFieldLength;
  if (line.size() < at + ValueFieldLength) return NoData;
  std::string_view field = line.substr(at, ValueFieldLength);
  field = field.substr(0, field.find(' '));
  int value = 0;
  const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
  // Example: the field "12a" stops parsing before its end, so it gives NoData, as an empty field
  // does.
  if (field.empty() || error != std::errc() || end != field.data() + field.size()) return NoData;
  return value;
}

}  // namespace

std::vector<int> RecordedStations(const std::string& path) {
  RecordReader reader;
  OpenRecord(path, reader);
  return Stations(reader.Header());
}

StationTrace ReadStationTrace(const std::string& path, int address) {
  RecordReader reader;
  OpenRecord(path, reader);
  const std::vector<int> stations = Stations(reader.Header());
  size_t group = 0;
  while (group < stations.size() && stations[group] != address) ++group;
  if (group == stations.size())
    throw std::runtime_error(path + " does not record station " + std::to_string(address));
  StationTrace trace;
  trace.address = address;
  trace.sampleSeconds = reader.Header().FileSampleTime;
  std::ifstream in(path, std::ios::binary);
  std::string record(static_cast<size_t>(reader.RecordLength()), '\0');
  for (int64_t line = 0; line < reader.RecordCount(); ++line) {
    // Line n starts at HeaderBytes + n × RecordLength.
    in.seekg(HeaderBytes + line * reader.RecordLength());
    if (!in.read(record.data(), static_cast<std::streamsize>(record.size())))
      throw std::runtime_error("cannot read " + path + ": " + std::strerror(errno));
    // The last two bytes, the line ending, are left out before parsing.
    const std::string_view text(record.data(), record.size() - 2);  // without CR LF
    const DataLine data = ParseDataLine(text, reader.Header());
    const bool good = data.kind == DataLine::Good;
    // A bad line still adds NoData and an empty time, keeping PV, SV and times aligned by line.
    trace.pv.push_back(good ? data.values[group] : NoData);
    trace.sv.push_back(good ? SetValue(text, group) : NoData);
    trace.times.emplace_back(good ? data.timeText : std::string_view());
  }
  return trace;
}

}  // namespace vidava::tuning
