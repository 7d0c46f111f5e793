// The viewer on a month of recording: 30 days at 1 s with eight traces (2.6 million lines,
// about 370 MB), generated in a temporary folder when the benchmark starts and removed at its
// end. Measured: opening the file up to the first chart drawn at 1920 pixels, and a track bar
// move to a far block with its redraw, at the file's own sample time and thinned to 120 s. Each
// must stay under 100 ms; the process must stay under 80 MB resident while viewing.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "recording/RecordViewer.h"
#include "recording/TrendChart.h"
#include "tests/recorder/RecordGenerator.h"

namespace {

constexpr double LimitSeconds = 0.100;
constexpr double LimitResidentMB = 80;

// A field of /proc/self/status in MB (VmRSS now, VmHWM the peak).
double StatusMB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string name;
  double kB = 0;
  while (status >> name) {
    if (name == field + ":") {
      status >> kB;
      return kB / 1024;
    }
    status.ignore(1 << 10, '\n');
  }
  return 0;
}

class MonthFile {
 public:
  MonthFile() {
    std::string pattern = (std::filesystem::temp_directory_path() / "vidava-bench-XXXXXX").string();
    if (!mkdtemp(pattern.data())) std::abort();
    folder_ = pattern;
    vidava::testing::GeneratedRecord record;
    record.addresses = {1, 2, 3, 4, 5, 6, 7, 8};
    record.lines = int64_t{30} * 24 * 3600;
    vidava::testing::GenerateRecord(Path(), record);
  }
  ~MonthFile() { std::filesystem::remove_all(folder_); }
  std::string Path() const { return (folder_ / "month.txt").string(); }

 private:
  std::filesystem::path folder_;
};

const MonthFile& Month() {
  static const MonthFile file;
  return file;
}

// The trace buffer the Recorder window holds.
struct Buffer {
  std::array<std::vector<int32_t>, vidava::recorder::TraceSlots> storage;
  vidava::recorder::TraceColumns columns;
  Buffer() {
    for (int n = 0; n < vidava::recorder::TraceSlots; ++n) {
      storage[n].assign(vidava::recorder::BlockPoints + 1, 0);
      columns[n] = storage[n];
    }
  }
};

constexpr std::array<int, vidava::recorder::TraceSlots> AllShown{1, 2, 3, 4, 5, 6, 7, 8};

using Clock = std::chrono::steady_clock;

// Time per redraw against the 100 ms limit, and resident memory against its 80 MB limit.
void Report(benchmark::State& state, Clock::duration elapsed) {
  const double perIteration =
      std::chrono::duration<double>(elapsed).count() / static_cast<double>(state.iterations());
  state.counters["of_100ms_limit"] = perIteration / LimitSeconds;
  state.counters["resident_MB"] = StatusMB("VmRSS");
  state.counters["peak_resident_MB"] = StatusMB("VmHWM");
  state.counters["of_80MB_limit"] = StatusMB("VmHWM") / LimitResidentMB;
}

// The chart of a full-HD screen drawn from the trace buffer, as the window does.
void DrawChart(vidava::recorder::TrendChart& chart, Buffer& buffer,
               const vidava::recorder::RecordViewer& viewer,
               const vidava::recorder::RecordViewer::View& view) {
  const vidava::recorder::ValueRange range =
      vidava::recorder::ViewRange(buffer.columns, AllShown, view.start, view.PointCount);
  chart.FitRange(range.RangeMin, range.RangeMax);
  vidava::recorder::TraceSeries series;
  for (int n = 1; n <= vidava::recorder::TraceSlots; ++n)
    series.values[n] = buffer.storage[n - 1].data();
  const vidava::recorder::TimeAxis axis{viewer.Stamps()};
  chart.RedrawChart(series, view.start, view.PointCount, &axis);
}

// LoadRecordFile up to the first chart drawn.
void OpenToFirstChart(benchmark::State& state) {
  const std::string path = Month().Path();
  Buffer buffer;
  vidava::recorder::TrendChart chart(1920);
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    vidava::recorder::RecordViewer viewer;
    const vidava::recorder::RecordViewer::View view = viewer.LoadRecordFile(path, buffer.columns);
    if (view.broken) state.SkipWithError("file refused");
    DrawChart(chart, buffer, viewer, view);
  }
  Report(state, Clock::now() - start);
}
BENCHMARK(OpenToFirstChart)->UseRealTime()->Unit(benchmark::kMillisecond);

// The track bar dragged from one end of the file to the other: each redraw loads a block
// and draws it.
void FarTrackBarMove(benchmark::State& state) {
  const int sampleSeconds = static_cast<int>(state.range(0));
  Buffer buffer;
  vidava::recorder::TrendChart chart(1920);
  vidava::recorder::RecordViewer viewer;
  if (viewer.LoadRecordFile(Month().Path(), buffer.columns).broken) {
    state.SkipWithError("file refused");
  }
  viewer.ShowViewWindow(viewer.PlanView(sampleSeconds, 0, true), buffer.columns);
  int position = 0;
  const Clock::time_point start = Clock::now();
  for (auto _ : state) {
    position = vidava::recorder::TrackPositions - position;
    const vidava::recorder::RecordViewer::Plan plan =
        viewer.PlanView(sampleSeconds, position, false);
    if (!plan.load) state.SkipWithError("no block load");
    const vidava::recorder::RecordViewer::View view = viewer.ShowViewWindow(plan, buffer.columns);
    DrawChart(chart, buffer, viewer, view);
  }
  Report(state, Clock::now() - start);
}
BENCHMARK(FarTrackBarMove)
    ->ArgName("sample_s")
    ->Arg(1)
    ->Arg(120)
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace
