// Sampling cycles of the Recorder's engine against eight simulated controllers on a
// pseudo-terminal paced as real 9600 and 38400 baud lines: each cycle's time compared with
// the wire-time limit of the characters it exchanged (10 bits each), beside a bare client
// asking the same eight stations on the same paced line.
#include <QCoreApplication>
#include <QSpinBox>
#include <cstdio>
#include <cstdlib>

#include "PacedLine.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "recorder/VQRREC.h"
#include "sim/LineServer.h"

namespace {

using vidava::bench::Clock;
using vidava::bench::CountingLink;
using vidava::bench::ExchangeLog;

std::vector<vidava::sim::StationSetup> EightStations() {
  std::vector<vidava::sim::StationSetup> stations;
  for (int a = 1; a <= 8; ++a) stations.push_back({{a, 0x120, 200 + 10 * a, {}, {}}, {}});
  return stations;
}

// Each iteration is one complete cycle of the eight stations, started as the sample timer's
// tick starts it (the timer itself is set to 120 s, so it never fires here).
void RunCycles(benchmark::State& state, int baud) {
  vidava::sim::Bus bus;
  vidava::sim::Populate(bus, EightStations());
  vidava::sim::LineServer server(bus, {baud, false});
  server.Start();
  setenv(("VIDAVA_COM" + std::to_string(vidava::bench::kCom)).c_str(), server.DevicePath().c_str(),
         1);

  vidava::bench::BenchSettings settings(baud);
  auto owned = std::make_unique<CountingLink>();
  CountingLink* link = owned.get();
  vidava::recorder::TVQR3 window(settings, std::move(owned));
  window.show();
  for (int n = 1; n <= 8; ++n) window.ComAddr[n]->setValue(n);
  window.SampleTime->setValue(120);
  window.StartBtClick();
  const auto& s = window;
  auto spinUntilPoints = [&](int count) {
    // Sleeps until the link hands over an event, as the program's own event loop does.
    while (s.PointsDrawn() < count && s.RecRunning())
      QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
  };
  spinUntilPoints(1);  // the first cycle, started by START

  link->chars = 0;
  const int first = s.PointsDrawn();
  ExchangeLog log(baud);
  const auto start = Clock::now();
  for (auto _ : state) {
    const auto begin = Clock::now();
    const size_t charsBefore = link->chars;
    window.Timer1Timer();
    spinUntilPoints(s.PointsDrawn() + 1);
    const auto took = Clock::now() - begin;
    log.Add(link->chars - charsBefore, took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const int cycles = s.PointsDrawn() - first;
  const double wireSeconds = double(link->chars) * 10 / baud;
  state.counters["cycles_per_s"] = cycles / elapsed;
  state.counters["chars_per_cycle"] = double(link->chars) / cycles;
  state.counters["of_wire_limit"] = wireSeconds / elapsed;
  state.counters["median_of_wire_limit"] = log.Median();
  std::printf(
      "recorder %d: %.2f cycles of 8 stations/s, %.1f%% of the wire limit overall, %.1f%% for "
      "the median cycle\n",
      baud, cycles / elapsed, 100 * wireSeconds / elapsed, 100 * log.Median());
  window.close();
}

// The same eight requests in turn from a bare client.
void RunBare(benchmark::State& state, int baud) {
  std::vector<std::string> cycle;
  for (int a = 1; a <= 8; ++a) cycle.push_back(vidava::ReadRequest(a, vidava::reg::PV, 2));
  vidava::bench::RunBareClient(state, baud, EightStations(), cycle);
}

BENCHMARK_CAPTURE(RunBare, Paced9600, 9600)
    ->UseManualTime()
    ->Iterations(160)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunBare, Paced38400, 38400)
    ->UseManualTime()
    ->Iterations(400)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCycles, Paced9600, 9600)
    ->UseManualTime()
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(RunCycles, Paced38400, 38400)
    ->UseManualTime()
    ->Iterations(50)
    ->Unit(benchmark::kMillisecond);

}  // namespace
