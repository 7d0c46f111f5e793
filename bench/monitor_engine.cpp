// Exchanges per second of the Monitor's polling engine against the simulated bus on a
// pseudo-terminal: unpaced (the software ceiling) and paced as real 9600 and 38400 baud lines,
// each compared with the wire-time limit of the characters actually exchanged (10 bits each),
// and beside a bare client on the same paced line, which shows what the machine allows.
#include <QCoreApplication>
#include <QSpinBox>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "PacedLine.h"
#include "monitor/VQRMON.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "sim/LineServer.h"

namespace {

using vidava::bench::Clock;
using vidava::bench::CountingLink;
using vidava::bench::ExchangeLog;
using vidava::bench::kCom;

int Requests(const vidava::monitor::TVQR2& window) {
  int n = 0;
  for (int slot = 1; slot <= vidava::monitor::SlotCount; ++slot)
    n += window.Engine().RequestCount(slot);
  return n;
}

void SpinUntilRequests(const vidava::monitor::TVQR2& window, int count) {
  // Sleeps until the link hands over an event, as the program's own event loop does.
  while (Requests(window) < count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One slot polled; each iteration is one finished exchange. pacedBaud 0 runs unpaced and
// compares with a 38400 baud wire for scale.
void RunEngine(benchmark::State& state, int pacedBaud) {
  vidava::sim::Bus bus;
  vidava::sim::Populate(bus, {vidava::sim::StationSetup{{1, 0x120, 250, {}, {}}, {}}});
  vidava::sim::LineServer server(bus, {pacedBaud, false});
  server.Start();
  setenv(("VIDAVA_COM" + std::to_string(kCom)).c_str(), server.DevicePath().c_str(), 1);

  const int wireBaud = pacedBaud == 0 ? 38400 : pacedBaud;
  vidava::bench::BenchSettings settings(wireBaud);
  auto owned = std::make_unique<CountingLink>();
  CountingLink* link = owned.get();
  vidava::monitor::TVQR2 window(settings, std::move(owned));
  window.show();
  window.ComAddr[1]->setValue(1);
  window.RunStopBtClick(1);
  SpinUntilRequests(window, 20);  // past identification and the first parameter pass

  link->chars = 0;
  const int first = Requests(window);
  ExchangeLog log(wireBaud);
  const auto start = Clock::now();
  for (auto _ : state) {
    const auto begin = Clock::now();
    const size_t charsBefore = link->chars;
    SpinUntilRequests(window, Requests(window) + 1);
    const auto took = Clock::now() - begin;
    // The exchange just finished wrote its successor's 17 characters as it ended.
    log.Add(link->chars - charsBefore, took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const int exchanges = Requests(window) - first;
  const double wireSeconds = double(link->chars) * 10 / wireBaud;
  state.counters["exchanges_per_s"] = exchanges / elapsed;
  state.counters["chars_per_exchange"] = double(link->chars) / exchanges;
  state.counters["of_wire_limit"] = wireSeconds / elapsed;
  state.counters["median_of_wire_limit"] = log.Median();
  std::printf(
      "%s: %.1f exchanges/s, %.1f%% of the %d baud wire limit overall, %.1f%% for the "
      "median exchange\n",
      pacedBaud == 0 ? "unpaced" : std::to_string(pacedBaud).c_str(), exchanges / elapsed,
      100 * wireSeconds / elapsed, wireBaud, 100 * log.Median());
  window.close();
}

// The same steady poll cycle (PV/SV, auto-tuning, status) from a bare client.
void RunBare(benchmark::State& state, int baud) {
  vidava::bench::RunBareClient(state, baud,
                               {vidava::sim::StationSetup{{1, 0x120, 250, {}, {}}, {}}},
                               {vidava::ReadRequest(1, vidava::reg::PV, 2),
                                vidava::ReadRequest(1, vidava::reg::AutoTuning, 1),
                                vidava::ReadRequest(1, vidava::reg::StatusLamps, 3)});
}

void BM_BarePaced9600(benchmark::State& state) {
  RunBare(state, 9600);
}
void BM_BarePaced38400(benchmark::State& state) {
  RunBare(state, 38400);
}

void BM_MonitorUnpaced(benchmark::State& state) {
  RunEngine(state, 0);
}
void BM_MonitorPaced9600(benchmark::State& state) {
  RunEngine(state, 9600);
}
void BM_MonitorPaced38400(benchmark::State& state) {
  RunEngine(state, 38400);
}

BENCHMARK(BM_BarePaced9600)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BarePaced38400)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorUnpaced)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MonitorPaced9600)->UseManualTime()->Iterations(100)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MonitorPaced38400)->UseManualTime()->Iterations(300)->Unit(benchmark::kMillisecond);

}  // namespace
