#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "recording/RecordReader.h"

namespace vidava::recorder {

inline constexpr int ViewPoints = 600;      // points of the chart's window
inline constexpr int TrackPositions = 600;  // the track bar's range is 0..TrackPositions
// Above this many points the track bar scrolls: its last position shows the last 580.
inline constexpr int ScrollPoints = 580;
inline constexpr int BlockStride = 3000;  // blocks start at multiples of this many points

struct ValueRange {
  int32_t RangeMax = 0;
  int32_t RangeMin = 0;
};

// The range of the shown traces' values at indices start .. start + count - 1; NoData points
// take no part. 0..0 when nothing is shown.
ValueRange ViewRange(const TraceColumns& TraceBuffer,
                     const std::array<int, TraceSlots>& TraceAddress, int start, int count);

// The viewer's paging: which part of a record file the chart shows and which block of it is
// held in the trace buffer. No widgets; the window shows what it is told.
class RecordViewer {
 public:
  // What the chart shows after a load or a redraw.
  struct View {
    bool broken = false;  // "File Broken or Data incorrect!"
    bool trackVisible = false;
    int start = 0;  // index into the trace buffer of the window's first point
    int PointCount = 0;
  };

  // Reads the header and the first block at the file's own sample time. Throws
  // std::runtime_error when the file cannot be opened.
  View LoadRecordFile(const std::string& path, const TraceColumns& TraceBuffer);
  const RecordHeader& Header() const { return reader_.Header(); }
  int64_t RecordCount() const { return reader_.RecordCount(); }

  // The window for a redraw at the given sample time and track bar position; the block is
  // reloaded when the window leaves it or the step changed. After a change of sample time
  // (RepositionPending) the window keeps its first data line and position says where the
  // track bar must go.
  struct Plan {
    int position = 0;
    bool trackVisible = false;
    bool load = false;
    int64_t d = 0;  // first and end point of the window, at the step
    int64_t e = 0;
    int k = 1;
  };
  Plan PlanView(int sampleSeconds, int position, bool RepositionPending) const;
  View ShowViewWindow(const Plan& plan, const TraceColumns& TraceBuffer);

  int64_t ViewPosition() const { return ViewPosition_; }
  int64_t BlockBase() const { return BlockBase_; }
  // The time stamps of the block's points in seconds of the day; nothing where unreadable.
  const std::vector<std::optional<int>>& Stamps() const { return stamps_; }

 private:
  RecordReader reader_;
  int64_t ViewPosition_ = 0;
  int64_t BlockBase_ = 0;
  int blockStep_ = 1;
  int stored_ = 0;
  std::vector<std::optional<int>> stamps_;
};

}  // namespace vidava::recorder
