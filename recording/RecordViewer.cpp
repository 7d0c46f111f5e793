#include "recording/RecordViewer.h"

#include <algorithm>

namespace vidava::recorder {

ValueRange ViewRange(const TraceColumns& TraceBuffer,
                     const std::array<int, TraceSlots>& TraceAddress, int start, int count) {
  std::optional<ValueRange> range;
  for (int slot = 0; slot < TraceSlots; ++slot) {
    if (TraceAddress[slot] == 0) continue;
    for (int j = 0; j < count; ++j) {
      const int32_t v = TraceBuffer[slot][static_cast<size_t>(start + j)];
      // NoData marks a gap, so it must not stretch the range.
      if (v == NoData) continue;
      if (!range) range = ValueRange{v, v};
      range->RangeMax = std::max(range->RangeMax, v);
      range->RangeMin = std::min(range->RangeMin, v);
    }
  }
  // A window without any value gives a default-constructed range.
  return range.value_or(ValueRange{});
}

RecordViewer::View RecordViewer::LoadRecordFile(const std::string& path,
                                                const TraceColumns& TraceBuffer) {
  View view;
  // Reset first, so a file that fails to open leaves no points of the previous one.
  stored_ = 0;
  stamps_.clear();
  if (!reader_.Open(path)) {
    view.broken = true;
    return view;
  }
  const RecordReader::Block block = reader_.ReadBlock(0, 1, TraceBuffer);
  if (block.broken || block.points == 0) {
    view.broken = true;
    return view;
  }
  BlockBase_ = 0;
  ViewPosition_ = 0;
  blockStep_ = 1;
  stored_ = block.points;
  stamps_ = block.stamps;
  view.trackVisible = stored_ > ViewPoints;
  view.PointCount = std::min(stored_, ViewPoints);
  return view;
}

RecordViewer::Plan RecordViewer::PlanView(int sampleSeconds, int position,
                                          bool RepositionPending) const {
  Plan plan;
  // A sample time of 10 s over a file sampled every 2 s gives k = 5; a sample time below the
  // file's gives 1.
  plan.k = std::max(1, sampleSeconds / Header().FileSampleTime);
  const int64_t n = reader_.RecordCount() / plan.k;
  const int64_t scroll = n - ScrollPoints;
  plan.position = position;
  if (RepositionPending) {
    // ViewPosition_ is kept in file lines, so the same place is found again after the step
    // changes.
    const int64_t p = ViewPosition_ / plan.k;
    plan.position =
        scroll > 0
            ? static_cast<int>(std::min<int64_t>(p * TrackPositions / scroll, TrackPositions))
            : 0;
  }
  plan.trackVisible = scroll > 0;
  plan.d = scroll > 0 ? scroll * plan.position / TrackPositions : 0;
  plan.e = std::min(plan.d + ViewPoints, n);
  // Reload when the window starts before the block, ends past its BlockPoints points at step k, a
  // reposition is pending or the step differs.
  plan.load = BlockBase_ > plan.d * plan.k ||
              plan.e * plan.k > BlockBase_ + int64_t{BlockPoints} * plan.k || RepositionPending ||
              plan.k != blockStep_;
  return plan;
}

RecordViewer::View RecordViewer::ShowViewWindow(const Plan& plan, const TraceColumns& TraceBuffer) {
  View view;
  view.trackVisible = plan.trackVisible;
  ViewPosition_ = plan.d * plan.k;
  if (plan.load) {
    // The nearest block start at or below d - 1500 (the lower one when halfway), so the
    // window lies 0..3000 points into the block and ends well inside it.
    const int64_t g = plan.d > 0 ? (plan.d - 1) / BlockStride : 0;
    // Stored in file lines, hence times k.
    BlockBase_ = g * BlockStride * plan.k;
    blockStep_ = plan.k;
    const RecordReader::Block block = reader_.ReadBlock(BlockBase_, plan.k, TraceBuffer);
    stored_ = block.points;
    stamps_ = block.stamps;
    if (block.broken) {
      view.broken = true;
      return view;
    }
  }
  // The block's base in points is subtracted to give the window's index in the buffer.
  view.start = static_cast<int>(plan.d - BlockBase_ / plan.k);
  // A file that got shorter since the block was read holds fewer points than the window.
  view.PointCount = static_cast<int>(
      std::clamp<int64_t>(std::min(plan.e - plan.d, int64_t{stored_ - view.start}), 0, ViewPoints));
  return view;
}

}  // namespace vidava::recorder
