#pragma once

#include <QDateTime>
#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "record/RecordRotation.h"
#include "recording/RecordFileWriter.h"

namespace vidava::recorder {

// A recording kept as one record file per period: at the first cycle of a new period of
// local time the file in use is finished with "End" and the next one is created with the
// same header, so each file is complete and every cycle lands in exactly one of them. File
// names come from a pattern with time fields (the start time of each file). A file that exists
// is never emptied or appended to: a name made from time fields that is taken (a restart in
// the same period, a clock stepped back, autumn's repeated hour) gets the next free number.
class RotatingRecordFile {
 public:
  struct Setup {
    std::string pattern;
    Rotation rotation = Rotation::None;
    bool force = false;  // replace an existing file of a pattern without time fields
    std::array<int, TraceSlots> addresses{};
    int sampleSeconds = 1;
  };

  // Creates the first file, named for now, and the folders its name asks for. Throws
  // std::runtime_error when it cannot be created, or its plain name exists without force.
  void Create(const Setup& setup, const QDateTime& now);

  // Held until the cycle's line is written, since a new file may be started first.
  void AppendSampleFields(int slot, int pv, int sv);
  // Writes the cycle completed at now, into the next period's file when now has reached it.
  // Throws std::runtime_error when the file cannot be written; never for the next file.
  void WriteRecordLine(const QDateTime& now);
  void FinishRecordFile();
  const std::string& Path() const { return path_; }

  // Told when a file takes a numbered name, and why a period's file was not started (it cannot
  // be made or checked): the recording then goes on in the file in use, and the next period
  // tries again.
  std::function<void(const std::string&)> onNotice;

 private:
  // The file for name, or its next free numbered name; path_ is not changed.
  std::unique_ptr<RecordFileWriter> NewFile(const std::string& name, std::string& path);
  void StartNextFile(const QDateTime& now);
  void Notice(const std::string& text) const;

  Setup setup_;
  std::unique_ptr<RecordFileWriter> writer_;
  std::string path_;
  std::string period_;
  struct Sample {
    int slot;
    int pv;
    int sv;
  };
  std::vector<Sample> cycle_;  // the values of the cycle in progress
};

}  // namespace vidava::recorder
