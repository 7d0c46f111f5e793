#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "recording/RecordFormat.h"

namespace vidava::recorder {

// Per slot (0..7), the process values of a block; each span holds at least BlockPoints.
using TraceColumns = std::array<std::span<int32_t>, TraceSlots>;

// A record file opened for viewing. Every data line has the length of the first, so any line
// is reached by seeking; a line that does not end where that length says is broken. A file
// without its end line was cut short: what follows its last complete line (a cut line, or the
// NUL bytes a power failure leaves where the file system had not written the data yet) is the
// end of the data, not a broken line. Opened by its full path for each read, so nothing is
// held open between reads.
class RecordReader {
 public:
  // Reads the header and the first data line. False when the file is not a readable record:
  // header rejected, or no complete data line. Throws std::runtime_error when the file cannot
  // be opened.
  bool Open(const std::string& path);
  // Why the last Open returned false.
  enum class Refusal { None, Empty, NoHeader, NoDataLine, BrokenFirstLine };
  Refusal Refused() const { return refused_; }

  const RecordHeader& Header() const { return header_; }
  // Bytes per data line, CR LF included.
  int64_t RecordLength() const { return recordLength_; }
  // Complete data lines: a line cut by a crash and the end line are not counted.
  int64_t RecordCount() const { return recordCount_; }
  // Bytes after the last complete data line of a file cut short (a cut line, NUL bytes).
  int64_t SkippedBytes() const { return skippedBytes_; }

  struct Block {
    int points = 0;  // values stored at indices 0 .. points - 1
    bool broken = false;
    // Each stored line's time stamp in seconds of the day; nothing where it is unreadable.
    std::vector<std::optional<int>> stamps;
  };
  // Stores the values of data lines first, first + k, first + 2k, ... at indices 0, 1, 2, ...
  // until BlockPoints are stored, the data ends or a line is broken.
  Block ReadBlock(int64_t first, int k, const TraceColumns& TraceBuffer) const;
  // The same, with the lines' set values stored in setValues alike.
  Block ReadBlock(int64_t first, int k, const TraceColumns& TraceBuffer,
                  const TraceColumns& setValues) const;

 private:
  // Stores one data line (CR LF included) at index block.points; false when the data ends
  // there or the line is broken.
  bool Store(std::string_view record, const TraceColumns& TraceBuffer,
             const TraceColumns* setValues, Block& block) const;
  Block Read(int64_t first, int k, const TraceColumns& TraceBuffer,
             const TraceColumns* setValues) const;

  std::string path_;
  RecordHeader header_;
  int64_t recordLength_ = 0;
  int64_t recordCount_ = 0;
  int64_t skippedBytes_ = 0;
  Refusal refused_ = Refusal::None;
};

}  // namespace vidava::recorder
