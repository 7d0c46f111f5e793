#include "record/RotatingRecordFile.h"

#include <filesystem>
#include <stdexcept>

#include "record/RecordFolders.h"

namespace vidava::recorder {
namespace {

// Numbered names tried before a name counts as used up.
constexpr int MostNumbers = 999;

}  // namespace

void RotatingRecordFile::Create(const Setup& setup, const QDateTime& now) {
  setup_ = setup;
  writer_ = NewFile(RecordFileName(setup.pattern, now), path_);
  period_ = PeriodKey(setup.rotation, now);
}

std::unique_ptr<RecordFileWriter> RotatingRecordFile::NewFile(const std::string& name,
                                                              std::string& path) {
  MakeRecordFolders(std::filesystem::path(name).parent_path());
  auto writer = std::make_unique<RecordFileWriter>();
  // A plain name is the one the user chose: replaced only when asked to.
  if (!HasTimeFields(setup_.pattern)) {
    if (!writer->Create(name, setup_.addresses, setup_.sampleSeconds, setup_.force))
      throw std::runtime_error(name +
                               " exists: add --force to replace it, or choose another --out");
    path = name;
    return writer;
  }
  for (int number = 1; number <= MostNumbers; ++number) {
    const std::string candidate = NumberedName(name, number);
    if (!writer->Create(candidate, setup_.addresses, setup_.sampleSeconds, false)) continue;
    if (number > 1) Notice(name + " exists and is kept; this period is recorded in " + candidate);
    path = candidate;
    return writer;
  }
  throw std::runtime_error(name + " and its numbered names up to " +
                           NumberedName(name, MostNumbers) + " exist");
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
  // The next file first: when it cannot be made, the cycles still have the one in use.
  std::unique_ptr<RecordFileWriter> next;
  std::string path;
  try {
    next = NewFile(RecordFileName(setup_.pattern, now), path);
  } catch (const std::exception& error) {
    Notice(std::string(error.what()) + "; recording goes on in " + path_ +
           " and tries again at the next " +
           (setup_.rotation == Rotation::Hourly ? "hour" : "day"));
    return;
  }
  try {
    writer_->FinishRecordFile();
  } catch (const std::exception& error) {
    Notice(std::string(error.what()) + "; recording goes on in " + path);
  }
  writer_ = std::move(next);
  path_ = path;
}

void RotatingRecordFile::Notice(const std::string& text) const {
  if (onNotice) onNotice(text);
}

}  // namespace vidava::recorder
