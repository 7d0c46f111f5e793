#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "recording/TraceSlots.h"

// The record file's text: a 34-character header naming the eight slots' stations and the
// sample time, one fixed-length line per sampling cycle, and "End". Pure functions, no I/O.
namespace vidava::recorder {

inline constexpr size_t HeaderLength = 34;
inline constexpr size_t FieldGroupLength = 16;
inline constexpr size_t TimeStampLength = 14;
inline constexpr size_t ValueFieldLength = 7;
// Bytes of the header line and of the end line, each with its CR LF.
inline constexpr int64_t HeaderBytes = 36;
inline constexpr int64_t EndLineBytes = 5;
inline constexpr std::string_view EndLine = "End";
inline constexpr int MaxSampleSeconds = 120;

// Written for a slot whose controller was dropped during the recording, so every line keeps
// the length the header announces. A signed 16-bit reading never reaches it; the viewer
// draws it as a gap.
inline constexpr int32_t NoData = 32768;

struct RecordHeader {
  std::array<int, TraceSlots> FileTraceAddress{};  // 0 = slot not recorded
  int FileTraceCount = 0;                          // field groups per data line
  int FileSampleTime = 1;                          // seconds
};

// Station addresses of slots 1..8 and the sample time as the header line (without CR LF).
std::string HeaderLine(const std::array<int, TraceSlots>& addresses, int sampleSeconds);
// The header's addresses and sample time, or nothing when the line is not a header this
// program could have written.
std::optional<RecordHeader> CheckHeader(std::string_view line);

// One 16-character field group: slot digit (slot 1..8), a space, PV and SV fields.
std::string SampleFields(int slot, int pv, int sv);
// A time of day (seconds since midnight) in US English 12-hour form, right-aligned to 14.
std::string TimeStamp(int secondsOfDay);

// A time stamp read back: US English 12-hour form first, then the system's time format.
std::optional<int> ReadTimeOfDay(std::string_view text);

struct DataLine {
  enum Kind { Good, End, Broken };
  Kind kind = Broken;
  // Process value of the k-th recorded slot (in slot order) at index k.
  std::array<int32_t, TraceSlots> values{};
  // Its set value; NoData where the field is unreadable (the Viewer draws only process
  // values, so such a line is still good).
  std::array<int32_t, TraceSlots> setValues{};
  std::string_view timeText;  // the rest of the line after the groups, leading spaces removed
};

// One data line without its line end. Never reads past the line; a broken line holds no values.
DataLine ParseDataLine(std::string_view line, const RecordHeader& header);

}  // namespace vidava::recorder
