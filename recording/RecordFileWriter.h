#pragma once

#include <array>
#include <cstdio>
#include <optional>
#include <string>

#include "recording/RecordFormat.h"

namespace vidava::recorder {

// Writes one recording: the header at creation, a line per completed sampling cycle and
// "End" at the finish. Each line is on the disk before the call returns (one fdatasync per
// line, so one per cycle), so a recording cut by a crash or a power failure keeps every
// completed cycle. Failures throw std::runtime_error with the system's reason; a file that
// failed is closed.
class RecordFileWriter {
 public:
  RecordFileWriter() = default;
  RecordFileWriter(const RecordFileWriter&) = delete;
  RecordFileWriter& operator=(const RecordFileWriter&) = delete;
  // A file still open is finished, so a clean exit leaves a complete file.
  ~RecordFileWriter();

  // Creates (or, with replace, replaces) the file at path, the header naming the slots that get
  // a field group. False, with nothing touched, when the file exists and replace is off.
  bool Create(const std::string& path, const std::array<int, TraceSlots>& addresses,
              int sampleSeconds, bool replace = true);
  bool RecordFileOpen() const { return file_ != nullptr; }

  // The values of slot (1..8) in the cycle in progress; ignored for slots not in the header.
  void AppendSampleFields(int slot, int pv, int sv);
  // Completes the cycle's line with the time stamp and writes it. A slot of the header that
  // gave no values (its controller was dropped) is written as NoData.
  void WriteRecordLine(int secondsOfDay);
  // Writes "End" and closes the file.
  void FinishRecordFile();

 private:
  struct Sample {
    int pv;
    int sv;
  };

  void WriteLine(const std::string& line);
  // The new file's name in its folder survives a power failure as well.
  void SyncFolder();
  [[noreturn]] void Fail(const std::string& what);

  std::FILE* file_ = nullptr;
  std::string path_;
  std::array<int, TraceSlots> addresses_{};
  // The line of the cycle in progress, one entry per slot.
  std::array<std::optional<Sample>, TraceSlots> RecordLine;
};

}  // namespace vidava::recorder
