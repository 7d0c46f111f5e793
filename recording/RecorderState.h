#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace vidava::recorder {

// Per trace slot values, indexed by slot number 1..8 (index 0 is unused).
template <class T>
using PerTrace = std::array<T, 9>;

inline constexpr int TraceSlots = 8;
// A live chart page: indices 0..600 of the buffer, one per completed cycle.
inline constexpr int PagePoints = 600;
// The viewer's block of loaded samples.
inline constexpr int BlockPoints = 6000;
inline constexpr int TraceBufferSize = BlockPoints + 1;
inline constexpr uint16_t RecReplyTimeoutTicks = 9;
// A slot that fails this many exchanges in a row (time-outs and bad replies together) is
// dropped on the next failure.
inline constexpr int MaxSlotFailures = 3;

// What the Recorder is doing. The window's controls follow it; the panel behind START is red
// in the busy ones (recording, loading, viewing).
enum class RecorderMode {
  RecorderIdle,   // Recorder mode, ready to START
  Recording,      // samples are taken
  ViewerNoFile,   // Viewer mode before a file is chosen
  Loading,        // a record file is read
  Viewing,        // a record file is shown
  ViewerStopped,  // after END VIEW: the file is kept and START shows it again
};

// The Recorder's working state, shared by the window, the sampling engine, the record file
// and the viewer.
struct TRecorderState {
  TRecorderState() {
    for (auto& trace : TraceBuffer) trace.assign(TraceBufferSize, 0);
  }

  // Station polled for each slot; 0 = slot not in use.
  PerTrace<int> TraceAddress{0, 1, 0, 0, 0, 0, 0, 0, 0};
  int SampleSeconds = 1;
  // Recorder mode: completed cycles on the chart page; Viewer mode: points in the view.
  int PointCount = 0;
  // Samples in tenths of a degree per slot.
  PerTrace<std::vector<int32_t>> TraceBuffer;
  RecorderMode Mode = RecorderMode::RecorderIdle;
  // Recorder mode: a recording runs; Viewer mode: a file is shown.
  bool RecRunning() const {
    return Mode == RecorderMode::Recording || Mode == RecorderMode::Viewing;
  }
  bool Recording() const { return Mode == RecorderMode::Recording; }
  bool Busy() const { return RecRunning() || Mode == RecorderMode::Loading; }
  bool InViewer() const { return Mode != RecorderMode::RecorderIdle && !Recording(); }

  // The sampling engine.
  uint16_t RecSlot = 1;
  PerTrace<int> SlotTimeouts{};  // consecutive failed exchanges of the slot

  // The viewer's scheduled redraw.
  bool RedrawPending = false;
  bool RepositionPending = false;
};

}  // namespace vidava::recorder
