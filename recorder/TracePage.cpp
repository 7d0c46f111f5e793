/*
 * Holds one column of int32 points per trace slot, indexed 1..TraceSlots, for a recording page or
 * a loaded viewer block. Store writes the current cycle at index count_. CompleteCycle advances
 * count_, and once the page is full it rolls over. Show and Restart set which part is drawn.
 */
#include "recorder/TracePage.h"

#include <algorithm>

namespace vidava::recorder {

TracePage::TracePage() {
  for (auto& trace : values_) trace.assign(TraceBufferSize, 0);
}

// Slots whose station is 0 keep the series' default entry, so they are not drawn.
TraceSeries TracePage::Series(const PerTrace<int>& stations) const {
  TraceSeries series;
  for (int n = 1; n <= TraceSlots; ++n) {
    if (stations[n] != 0) series.values[n] = values_[n].data();
  }
  return series;
}

void TracePage::Restart() {
  Show(0, 0);
}

void TracePage::Store(int slot, int pv) {
  values_[slot][count_] = pv;
}

bool TracePage::CompleteCycle() {
  // The page wraps only after PagePoints is passed: with 600, count_ goes from 600 to 601, index
  // 600 moves to 0, and count_ restarts at 1.
  if (++count_ <= PagePoints) return false;
  count_ = 1;
  for (int n = 1; n <= TraceSlots; ++n) {
    auto& trace = values_[n];
    trace[0] = trace[PagePoints];
    std::fill(trace.begin() + 1, trace.begin() + PagePoints + 1, 0);
  }
  return true;
}

TraceColumns TracePage::Columns() {
  TraceColumns columns;
  // Slot n fills column n-1, since the columns are zero-based.
  for (int n = 1; n <= TraceSlots; ++n) columns[n - 1] = values_[n];
  return columns;
}

void TracePage::Show(int start, int count) {
  start_ = start;
  count_ = count;
}

}  // namespace vidava::recorder
