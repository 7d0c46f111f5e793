// The Recorder's chart on a 1920-pixel screen: a full redraw of a page of 600 points of eight
// traces (the viewer does one per view, the live chart when a point leaves the band), and the
// one segment per trace that each live cycle adds.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "recording/TrendChart.h"

namespace {

constexpr int kWidth = 1920;

// Eight wavy traces spread over 20.0 to 90.0 degrees.
struct Page {
  std::vector<int32_t> values[9];
  vidava::recorder::TraceSeries series;
  Page() {
    for (int n = 1; n <= 8; ++n) {
      values[n].resize(601);
      for (int i = 0; i <= 600; ++i)
        values[n][i] = int32_t(200 + 90 * n + 30 * std::sin(i / 40.0 + n));
      series.values[n] = values[n].data();
    }
  }
};

void Fit(vidava::recorder::TrendChart& chart) {
  chart.FitRange(170, 950);
}

void BM_RedrawChart600x8(benchmark::State& state) {
  vidava::recorder::TrendChart chart(kWidth);
  Page page;
  Fit(chart);
  for (auto _ : state) {
    chart.RedrawChart(page.series, 0, 600);
    benchmark::DoNotOptimize(chart.Image().constBits());
  }
}

// Points 2..600 of a page in turn, then again over the same image.
void BM_PlotNewest8(benchmark::State& state) {
  vidava::recorder::TrendChart chart(kWidth);
  Page page;
  Fit(chart);
  chart.ComputeScale(page.series, 0);
  int count = 1;
  for (auto _ : state) {
    count = count >= 600 ? 2 : count + 1;
    chart.PlotNewest(page.series, count, "12:00:00");
  }
}

BENCHMARK(BM_RedrawChart600x8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlotNewest8)->Unit(benchmark::kMicrosecond);

}  // namespace
