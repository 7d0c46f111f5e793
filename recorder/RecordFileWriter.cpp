/*
 * Writes a record file one line at a time: Create writes the header, AppendSampleFields collects
 * the current cycle's values per slot, WriteRecordLine turns them into one data line with a time
 * stamp, and FinishRecordFile adds the end line and closes. Each line is flushed to the system as
 * it is written.
 */
#include "recorder/RecordFileWriter.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace vidava::recorder {

RecordFileWriter::~RecordFileWriter() {
  if (!file_) return;
  try {
    FinishRecordFile();
  } catch (const std::exception&) {
    // Nowhere to report it from a destructor; the completed lines are already on disk.
  }
}

void RecordFileWriter::Create(const std::string& path, const std::array<int, TraceSlots>& addresses,
                              int sampleSeconds) {
  // A file still open is finished first, so calling Create again ends the old file with its end
  // line.
  if (file_) FinishRecordFile();
  path_ = path;
  file_ = std::fopen(path.c_str(), "wb");
  if (!file_) Fail("Cannot create file " + path);
  addresses_ = addresses;
  RecordLine = {};
  WriteLine(HeaderLine(addresses, sampleSeconds));
}

void RecordFileWriter::AppendSampleFields(int slot, int pv, int sv) {
  // Values for a slot outside 1..TraceSlots or for a slot without a station are dropped.
  if (slot < 1 || slot > TraceSlots || addresses_[slot - 1] == 0) return;
  RecordLine[slot - 1] = Sample{pv, sv};
}

void RecordFileWriter::WriteRecordLine(int secondsOfDay) {
  std::string line;
  for (int n = 0; n < TraceSlots; ++n) {
    if (addresses_[n] == 0) continue;
    // A slot with a station but no values this cycle is written with NoData for both, so every
    // line keeps the same fields in slot order.
    const Sample s = RecordLine[n].value_or(Sample{NoData, NoData});
    line += SampleFields(n + 1, s.pv, s.sv);
  }
  // Cleared so that no value is carried into the next line.
  RecordLine = {};
  WriteLine(line + TimeStamp(secondsOfDay));
}

void RecordFileWriter::FinishRecordFile() {
  if (!file_) return;
  WriteLine(std::string(EndLine));
  const int closed = std::fclose(file_);
  // Cleared before Fail, so that Fail does not close the file a second time.
  file_ = nullptr;
  if (closed != 0) Fail("Cannot write file " + path_);
}

void RecordFileWriter::WriteLine(const std::string& line) {
  if (!file_) return;
  const std::string text = line + "\r\n";
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0) {
    Fail("Cannot write file " + path_);
  }
}

void RecordFileWriter::Fail(const std::string& what) {
  // Read first, because fclose below may change errno.
  const std::string reason = std::strerror(errno);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  throw std::runtime_error(what + ": " + reason);
}

}  // namespace vidava::recorder
