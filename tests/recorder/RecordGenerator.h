#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "recording/RecordFormat.h"

namespace vidava::testing {

using namespace vidava::recorder;

// A record file as the Recorder writes it, made in one pass for tests and benchmarks.
struct GeneratedRecord {
  std::array<int, TraceSlots> addresses{1, 0, 0, 0, 0, 0, 0, 0};
  int sampleTime = 1;
  int64_t lines = 100;
  int startSeconds = 0;   // time stamp of the first line
  int stampStep = 0;      // seconds between the lines' stamps; 0: the sample time
  bool finished = true;   // the "End" line
  std::string tail = {};  // bytes after the last line, e.g. a line cut by a crash
};

// Process value of a generated line in slot n (0..7): the line number for slot 0, so a test
// can tell which line a point came from.
int32_t GeneratedValue(int64_t line, int n);

void GenerateRecord(const std::string& path, const GeneratedRecord& record);

}  // namespace vidava::testing
