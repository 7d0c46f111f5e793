#include "recorder/RotatingRecordFile.h"

#include <filesystem>
#include <stdexcept>

namespace vidava::recorder {
namespace {

// A new file, with the folders its name asks for ("%Y/%m/bus1.txt" meets a new month).
std::unique_ptr<RecordFileWriter> NewFile(const std::string& path,
                                          const RotatingRecordFile::Setup& setup) {
  const std::filesystem::path folder = std::filesystem::path(path).parent_path();
  std::error_code ignored;  // a folder that cannot be made fails the file's creation below
  if (!folder.empty()) std::filesystem::create_directories(folder, ignored);
  auto writer = std::make_unique<RecordFileWriter>();
  writer->Create(path, setup.addresses, setup.sampleSeconds);
  return writer;
}

}  // namespace

void RotatingRecordFile::Create(const Setup& setup, const QDateTime& now) {
  setup_ = setup;
  const std::string path = RecordFileName(setup.pattern, now);
  if (!setup.force && std::filesystem::exists(path))
    throw std::runtime_error(path + " exists: add --force to replace it, or choose another --out");
  writer_ = NewFile(path, setup);
  path_ = path;
  period_ = PeriodKey(setup.rotation, now);
}

void RotatingRecordFile::AppendSampleFields(int slot, int pv, int sv) {
  cycle_.push_back({slot, pv, sv});
}

void RotatingRecordFile::WriteRecordLine(const QDateTime& now) {
  if (PeriodKey(setup_.rotation, now) != period_) StartNextFile(now);
  for (const Sample& s : cycle_) writer_->AppendSampleFields(s.slot, s.pv, s.sv);
  cycle_.clear();
  writer_->WriteRecordLine(now.time().msecsSinceStartOfDay() / 1000);
}

void RotatingRecordFile::FinishRecordFile() {
  if (writer_) writer_->FinishRecordFile();
}

void RotatingRecordFile::StartNextFile(const QDateTime& now) {
  // Whatever happens, this period is dealt with: one notice, not one per cycle.
  period_ = PeriodKey(setup_.rotation, now);
  const std::string path = RecordFileName(setup_.pattern, now);
  // A pattern whose name does not change with the period keeps its one file.
  if (path == path_) return;
  if (!setup_.force && std::filesystem::exists(path)) {
    if (onNotice)
      onNotice(path + " exists (add --force to replace it); recording goes on in " + path_);
    return;
  }
  // The next file first: when it cannot be made, the cycles still have the one in use.
  std::unique_ptr<RecordFileWriter> next;
  try {
    next = NewFile(path, setup_);
  } catch (const std::exception& error) {
    if (onNotice) onNotice(std::string(error.what()) + "; recording goes on in " + path_);
    return;
  }
  writer_->FinishRecordFile();
  writer_ = std::move(next);
  path_ = path;
}

}  // namespace vidava::recorder
