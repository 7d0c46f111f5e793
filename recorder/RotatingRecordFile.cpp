#include "recorder/RotatingRecordFile.h"

#include <filesystem>
#include <stdexcept>

namespace vidava {

void RotatingRecordFile::Create(const Setup& setup, const QDateTime& now) {
  setup_ = setup;
  const std::string path = RecordFileName(setup.pattern, now);
  if (!setup.force && std::filesystem::exists(path))
    throw std::runtime_error(path + " exists (--force replaces it)");
  writer_.Create(path, setup.addresses, setup.sampleSeconds);
  path_ = path;
  period_ = PeriodKey(setup.rotation, now);
}

void RotatingRecordFile::AppendSampleFields(int slot, int pv, int sv) {
  cycle_.push_back({slot, pv, sv});
}

void RotatingRecordFile::WriteRecordLine(const QDateTime& now) {
  if (PeriodKey(setup_.rotation, now) != period_) StartNextFile(now);
  for (const Sample& s : cycle_) writer_.AppendSampleFields(s.slot, s.pv, s.sv);
  cycle_.clear();
  writer_.WriteRecordLine(now.time().msecsSinceStartOfDay() / 1000);
}

void RotatingRecordFile::StartNextFile(const QDateTime& now) {
  // Whatever happens, this period is dealt with: one notice, not one per cycle.
  period_ = PeriodKey(setup_.rotation, now);
  const std::string path = RecordFileName(setup_.pattern, now);
  // A pattern whose name does not change with the period keeps its one file.
  if (path == path_) return;
  if (!setup_.force && std::filesystem::exists(path)) {
    if (onNotice) onNotice(path + " exists (--force replaces it); recording goes on in " + path_);
    return;
  }
  writer_.FinishRecordFile();
  writer_.Create(path, setup_.addresses, setup_.sampleSeconds);
  path_ = path;
}

}  // namespace vidava
