#include "recording/RecordReader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string_view>

namespace vidava::recorder {

namespace {

// Longer than any line this program writes, whatever the time format; a longer first line is
// not a record.
constexpr int64_t MaxRecordLength = 1024;
// Consecutive lines read at once at step 1.
constexpr int64_t ChunkLines = 1024;

std::ifstream OpenFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw std::runtime_error("Cannot open file " + path + ": " + std::strerror(errno));
  return in;
}

// Up to size bytes from offset; fewer at the end of the file.
std::string_view ReadAt(std::ifstream& in, int64_t offset, int64_t size, std::string& buffer) {
  buffer.resize(static_cast<size_t>(size));
  in.clear();
  in.seekg(offset);
  in.read(buffer.data(), size);
  return std::string_view(buffer.data(),
                          static_cast<size_t>(std::max<std::streamsize>(in.gcount(), 0)));
}

// Where the written data of a file cut short ends: before the NUL bytes at its end.
int64_t WrittenSize(std::ifstream& in, int64_t size, std::string& buffer) {
  constexpr int64_t Chunk = 4096;
  while (size > 0) {
    const int64_t from = std::max<int64_t>(size - Chunk, 0);
    const std::string_view chunk = ReadAt(in, from, size - from, buffer);
    const size_t last = chunk.find_last_not_of('\0');
    if (last != std::string_view::npos) return from + static_cast<int64_t>(last) + 1;
    if (static_cast<int64_t>(chunk.size()) < size - from)
      return from + static_cast<int64_t>(chunk.size());
    size = from;
  }
  return 0;
}

}  // namespace

bool RecordReader::Open(const std::string& path) {
  path_ = path;
  recordLength_ = 0;
  recordCount_ = 0;
  skippedBytes_ = 0;
  refused_ = Refusal::None;
  const auto refuse = [this](Refusal why) {
    refused_ = why;
    return false;
  };
  std::ifstream in = OpenFile(path);
  std::string buffer;
  const std::string_view head = ReadAt(in, 0, HeaderBytes + MaxRecordLength, buffer);
  if (head.empty()) return refuse(Refusal::Empty);
  if (head.size() < static_cast<size_t>(HeaderBytes) || head.substr(HeaderLength, 2) != "\r\n")
    return refuse(Refusal::NoHeader);
  const std::optional<RecordHeader> header = CheckHeader(head.substr(0, HeaderLength));
  if (!header) return refuse(Refusal::NoHeader);
  header_ = *header;

  const std::string_view data = head.substr(HeaderBytes);
  const size_t lineEnd = data.find("\r\n");
  if (lineEnd == std::string_view::npos) return refuse(Refusal::NoDataLine);
  switch (ParseDataLine(data.substr(0, lineEnd), header_).kind) {
    case DataLine::Good:
      break;
    case DataLine::End:
      return refuse(Refusal::NoDataLine);
    case DataLine::Broken:
      return refuse(data[0] == '\0' ? Refusal::NoDataLine : Refusal::BrokenFirstLine);
  }
  recordLength_ = static_cast<int64_t>(lineEnd) + 2;

  in.clear();
  in.seekg(0, std::ios::end);
  const int64_t size = in.tellg();
  // The end line is missing when the recording was cut by a crash.
  const std::string_view tail =
      ReadAt(in, std::max<int64_t>(size - EndLineBytes, 0), EndLineBytes, buffer);
  const bool finished = tail == std::string(EndLine) + "\r\n";
  const int64_t dataBytes =
      finished ? size - HeaderBytes - EndLineBytes : WrittenSize(in, size, buffer) - HeaderBytes;
  recordCount_ = dataBytes / recordLength_;
  if (!finished) skippedBytes_ = size - HeaderBytes - recordCount_ * recordLength_;
  return recordCount_ > 0 || refuse(Refusal::NoDataLine);
}

RecordReader::Block RecordReader::ReadBlock(int64_t first, int k,
                                            const TraceColumns& TraceBuffer) const {
  return Read(first, k, TraceBuffer, nullptr);
}

RecordReader::Block RecordReader::ReadBlock(int64_t first, int k, const TraceColumns& TraceBuffer,
                                            const TraceColumns& setValues) const {
  return Read(first, k, TraceBuffer, &setValues);
}

RecordReader::Block RecordReader::Read(int64_t first, int k, const TraceColumns& TraceBuffer,
                                       const TraceColumns* setValues) const {
  Block block;
  std::ifstream in = OpenFile(path_);
  std::string buffer;
  const int64_t step = std::max(k, 1);
  for (int64_t line = first; line < recordCount_ && block.points < BlockPoints;) {
    // At step 1 neighbouring lines are read together; above it each point is one seek.
    const int64_t lines = step == 1 ? std::min({ChunkLines, recordCount_ - line,
                                                static_cast<int64_t>(BlockPoints - block.points)})
                                    : 1;
    const std::string_view chunk =
        ReadAt(in, HeaderBytes + line * recordLength_, lines * recordLength_, buffer);
    for (int64_t i = 0; i < lines; ++i, line += step) {
      const size_t at = std::min(chunk.size(), static_cast<size_t>(i * recordLength_));
      if (!Store(chunk.substr(at, static_cast<size_t>(recordLength_)), TraceBuffer, setValues,
                 block)) {
        return block;
      }
    }
  }
  return block;
}

bool RecordReader::Store(std::string_view record, const TraceColumns& TraceBuffer,
                         const TraceColumns* setValues, Block& block) const {
  // The file got shorter since it was opened, or a power failure left NUL bytes where the rest
  // was never written: its data ends here. NUL bytes with text after them are the line's own,
  // and its fields say whether it is good, as they did for the first line at opening.
  const size_t nul = record.find('\0');
  if (record.size() < static_cast<size_t>(recordLength_) ||
      (nul != std::string_view::npos &&
       record.find_first_not_of('\0', nul) == std::string_view::npos))
    return false;
  // A line of another length than the first: seeking cannot find the lines after it.
  if (!record.ends_with("\r\n")) {
    block.broken = true;
    return false;
  }
  const DataLine parsed = ParseDataLine(record.substr(0, record.size() - 2), header_);
  if (parsed.kind != DataLine::Good) {
    block.broken = parsed.kind == DataLine::Broken;
    return false;
  }
  block.stamps.push_back(ReadTimeOfDay(parsed.timeText));
  int group = 0;
  for (int n = 0; n < TraceSlots; ++n) {
    if (header_.FileTraceAddress[n] == 0) continue;
    TraceBuffer[n][block.points] = parsed.values[group];
    if (setValues) (*setValues)[n][block.points] = parsed.setValues[group];
    ++group;
  }
  ++block.points;
  return true;
}

}  // namespace vidava::recorder
