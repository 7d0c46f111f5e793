/*
 * Writes one record file at a time. Create opens it with POSIX open so the replace and no-replace
 * cases are each decided in one call, wraps the descriptor in a stdio stream, writes the header
 * and syncs the folder. AppendSampleFields fills the cycle's per-slot entries, and WriteRecordLine
 * turns them into field groups plus a stamp and clears them. FinishRecordFile appends "End" and
 * closes. Every line goes through WriteLine, which flushes and fdatasyncs, and each error path
 * throws through Fail, which first closes the stream.
 */
#include "recording/RecordFileWriter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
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

bool RecordFileWriter::Create(const std::string& path, const std::array<int, TraceSlots>& addresses,
                              int sampleSeconds, bool replace) {
  // An open file is finished first so it keeps its end line; if that write throws, no new file is
  // created.
  if (file_) FinishRecordFile();
  path_ = path;
  // Without replace the name is taken only if it is free, in one step, so nothing that
  // appeared meanwhile is emptied.
  const int fd =
      ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | (replace ? O_TRUNC : O_EXCL), 0666);
  // Only a name already taken without replace is a plain false; any other open error throws.
  if (fd < 0 && !replace && errno == EEXIST) return false;
  if (fd < 0) Fail("Cannot create file " + path);
  file_ = fdopen(fd, "wb");
  if (!file_) {
    // errno is saved across close, since Fail reads errno for its reason.
    const int error = errno;
    ::close(fd);
    errno = error;
    Fail("Cannot create file " + path);
  }
  addresses_ = addresses;
  // Drops values left from a cycle of an earlier file that was never written.
  RecordLine = {};
  WriteLine(HeaderLine(addresses, sampleSeconds));
  SyncFolder();
  return true;
}

void RecordFileWriter::AppendSampleFields(int slot, int pv, int sv) {
  // Dropping these keeps each line at the header's group count.
  if (slot < 1 || slot > TraceSlots || addresses_[slot - 1] == 0) return;
  RecordLine[slot - 1] = Sample{pv, sv};
}

void RecordFileWriter::WriteRecordLine(int secondsOfDay) {
  std::string line;
  for (int n = 0; n < TraceSlots; ++n) {
    if (addresses_[n] == 0) continue;
    // With addresses {5, 0, 7, 0, ...} and only slot 1 appended, the line holds slot 1's values
    // and then slot 3 as NoData NoData.
    const Sample s = RecordLine[n].value_or(Sample{NoData, NoData});
    line += SampleFields(n + 1, s.pv, s.sv);
  }
  // Cleared before the write, so the next cycle starts empty even when this write throws.
  RecordLine = {};
  WriteLine(line + TimeStamp(secondsOfDay));
}

void RecordFileWriter::FinishRecordFile() {
  if (!file_) return;
  WriteLine(std::string(EndLine));
  const int closed = std::fclose(file_);
  // Nulled before Fail so the stream is not closed a second time.
  file_ = nullptr;
  if (closed != 0) Fail("Cannot write file " + path_);
}

void RecordFileWriter::WriteLine(const std::string& line) {
  if (!file_) return;
  const std::string text = line + "\r\n";
  // fwrite leaves the text in the stdio buffer; fflush hands it to the kernel and fdatasync puts
  // it on the disk.
  if (std::fwrite(text.data(), 1, text.size(), file_) != text.size() || std::fflush(file_) != 0 ||
      fdatasync(fileno(file_)) != 0) {
    Fail("Cannot write file " + path_);
  }
}

void RecordFileWriter::SyncFolder() {
  const std::filesystem::path folder = std::filesystem::path(path_).parent_path();
  // A bare file name has an empty parent, so the current folder is synced.
  const int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;  // the lines are synced anyway; only a folder we cannot open is left
  const bool synced = fsync(fd) == 0;
  const int error = errno;
  ::close(fd);
  errno = error;
  if (!synced) Fail("Cannot write file " + path_);
}

void RecordFileWriter::Fail(const std::string& what) {
  // Read before fclose, which may change errno.
  const std::string reason = std::strerror(errno);
  if (file_) {
    std::fclose(file_);
    file_ = nullptr;
  }
  throw std::runtime_error(what + ": " + reason);
}

}  // namespace vidava::recorder
