#pragma once

#include <cstdint>
#include <vector>

#include "recording/RecordReader.h"
#include "recording/TraceSlots.h"
#include "recording/TrendChart.h"

namespace vidava::recorder {

// The points the Recorder window's chart draws, a column per trace slot: the live page of a
// recording, drawn from index 0, or the block of a record file that the viewer loaded, drawn
// from the view's start.
class TracePage {
 public:
  TracePage();

  // Points drawn, from Start() on.
  int Count() const { return count_; }
  int Start() const { return start_; }
  // Point i of the drawn ones of slot (1..8).
  int32_t Drawn(int slot, int i) const { return values_[slot][start_ + i]; }
  // The columns of the slots with a station (0: left out), from index 0.
  TraceSeries Series(const PerTrace<int>& stations) const;

  // A recording's page: empty, drawn from index 0.
  void Restart();
  // slot's value of the cycle in progress.
  void Store(int slot, int pv);
  // Counts the completed cycle. A full page (indices 0..600) starts again from its last
  // cycle: true then, and the new page holds that one point.
  bool CompleteCycle();

  // The viewer's block, read into the columns, and the part of it drawn.
  TraceColumns Columns();
  void Show(int start, int count);

 private:
  PerTrace<std::vector<int32_t>> values_;
  int start_ = 0;
  int count_ = 0;
};

}  // namespace vidava::recorder
