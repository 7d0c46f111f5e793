// The Monitor's trend chart at a 1920-pixel screen: a full redraw of a wrapped ring of 720
// points and one incremental draw (scroll plus one segment). Both run inside a Timer1 tick of
// 1000 ms; the full redraw should stay under 5 ms.
#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include "monitor/TrendChart.h"

namespace {

using vidava::monitor::PerSlot;
using vidava::monitor::TrendChart;

// Slot 1 selected with a full ring of a wavy PV (a span of 40 degrees, so the grid and the
// labels are drawn as well).
struct WrappedChart {
  PerSlot<int> pvs{};
  PerSlot<bool> active{false, true};
  TrendChart chart;

  WrappedChart() {
    chart.SetGeometry(1920);
    chart.SetShown(true);
    for (int i = 0; i < 721; ++i) Feed(i);
  }
  void Feed(int i) {
    pvs[1] = 2500 + (i % 80 < 40 ? i % 80 : 80 - i % 80) * 10;
    chart.Sample(pvs, active, 1);
  }
};

void FullRedraw(benchmark::State& st) {
  WrappedChart w;
  for (auto _ : st) {
    w.chart.FullRedraw();
    benchmark::DoNotOptimize(w.chart.Picture().constBits());
  }
}
BENCHMARK(FullRedraw)->Unit(benchmark::kMillisecond);

void IncrementalDraw(benchmark::State& st) {
  WrappedChart w;
  int i = 721;
  for (auto _ : st) {
    w.Feed(i++);  // a sample inside the scale: scroll and one segment
    benchmark::DoNotOptimize(w.chart.Picture().constBits());
  }
}
BENCHMARK(IncrementalDraw)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);  // fonts for the labels
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
