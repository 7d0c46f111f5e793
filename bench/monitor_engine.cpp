// Exchanges per second of the Monitor's polling engine against the simulated bus on a
// pseudo-terminal: unpaced (the software ceiling) and paced as real 9600 and 38400 baud lines,
// each compared with the wire-time limit of the characters actually exchanged (10 bits each),
// and beside a bare client on the same paced line, which shows what the machine allows.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <QApplication>
#include <QSpinBox>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "ui/LineSettings.h"
#include "monitor/VQRMON.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "serial/TSerialLink.h"
#include "sim/LineServer.h"
#include "sim/Options.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCom = 7;

// The real link, counting the characters that cross it.
class CountingLink : public vidava::ISerialLink {
 public:
  size_t chars = 0;

  uint16_t ComNumber() const override { return link_.ComNumber(); }
  void SetComNumber(uint16_t v) override { link_.SetComNumber(v); }
  int Baud() const override { return link_.Baud(); }
  void SetBaud(int v) override { link_.SetBaud(v); }
  vidava::TParity Parity() const override { return link_.Parity(); }
  void SetParity(vidava::TParity v) override { link_.SetParity(v); }
  uint16_t DataBits() const override { return link_.DataBits(); }
  void SetDataBits(uint16_t v) override { link_.SetDataBits(v); }
  uint16_t StopBits() const override { return link_.StopBits(); }
  void SetStopBits(uint16_t v) override { link_.SetStopBits(v); }
  bool Open() const override { return link_.Open(); }
  void SetOpen(bool v) override { link_.SetOpen(v); }
  bool AutoOpen() const override { return link_.AutoOpen(); }
  void SetAutoOpen(bool v) override { link_.SetAutoOpen(v); }
  void SetOnTrigger(vidava::TTriggerEvent h) override { link_.SetOnTrigger(std::move(h)); }
  uint16_t AddTimer() override { return link_.AddTimer(); }
  void SetTimerState(uint16_t h, uint32_t t, bool a) override { link_.SetTimerState(h, t, a); }
  void WriteText(const std::string& text) override {
    chars += text.size();
    link_.WriteText(text);
  }
  char ReadChar() override {
    ++chars;
    return link_.ReadChar();
  }
  void DiscardOutput() override { link_.DiscardOutput(); }
  void DiscardInput() override { link_.DiscardInput(); }

 private:
  vidava::TSerialLink link_;
};

class Settings : public vidava::ILineSettings {
 public:
  explicit Settings(int baudIndex) { choice_.ComPort = kCom - 1, choice_.ComBaudRate = baudIndex; }
  vidava::LineChoice Choice() const override { return choice_; }

 private:
  vidava::LineChoice choice_;
};

// Each exchange's wire time against the time it took. The median is what the program adds on
// top of the wire; the overall figure also carries the machine's rare stalls of a virtual
// machine's scheduler (100 ms and more), which no program on it can avoid.
class ExchangeLog {
 public:
  explicit ExchangeLog(int baud) : baud_(baud) {}
  void Add(size_t chars, Clock::duration took) {
    const double wire = double(chars) * 10 / baud_;
    ratios_.push_back(wire / std::chrono::duration<double>(took).count());
  }
  double Median() {
    if (ratios_.empty()) return 0;
    std::nth_element(ratios_.begin(), ratios_.begin() + ratios_.size() / 2, ratios_.end());
    return ratios_[ratios_.size() / 2];
  }

 private:
  int baud_;
  std::vector<double> ratios_;
};

int Requests(const vidava::TVQR2& window) {
  int n = 0;
  for (int slot = 1; slot <= vidava::SlotCount; ++slot) n += window.State().RequestCount[slot];
  return n;
}

void SpinUntilRequests(const vidava::TVQR2& window, int count) {
  // Sleeps until the link hands over an event, as the program's own event loop does.
  while (Requests(window) < count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

// One slot polled; each iteration is one finished exchange. pacedBaud 0 runs unpaced and
// compares with a 38400 baud wire for scale.
void RunEngine(benchmark::State& state, int pacedBaud) {
  vidava::sim::Bus bus;
  vidava::sim::Populate(bus, {vidava::sim::StationSetup{{1, 0x120, 250, {}}, {}}});
  vidava::sim::LineServer server(bus, {pacedBaud, false});
  server.Start();
  setenv(("VIDAVA_COM" + std::to_string(kCom)).c_str(), server.DevicePath().c_str(), 1);

  const int wireBaud = pacedBaud == 0 ? 38400 : pacedBaud;
  Settings settings(wireBaud == 9600 ? 2 : 4);
  auto owned = std::make_unique<CountingLink>();
  CountingLink* link = owned.get();
  vidava::TVQR2 window(settings, std::move(owned));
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

// The same steady poll cycle (PV/SV, auto-tuning, status) with bare write/poll/read on the
// device: what this machine and the paced simulator allow without the link or the window.
void RunBare(benchmark::State& state, int baud) {
  vidava::sim::Bus bus;
  vidava::sim::Populate(bus, {vidava::sim::StationSetup{{1, 0x120, 250, {}}, {}}});
  vidava::sim::LineServer server(bus, {baud, false});
  server.Start();
  const int fd = open(server.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) std::abort();
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  const std::string cycle[] = {vidava::ReadRequest(1, vidava::reg::PV, 2),
                               vidava::ReadRequest(1, vidava::reg::AutoTuning, 1),
                               vidava::ReadRequest(1, vidava::reg::StatusLamps, 3)};
  size_t chars = 0, next = 0;
  ExchangeLog log(baud);
  const auto start = Clock::now();
  for (auto _ : state) {
    const auto begin = Clock::now();
    const size_t charsBefore = chars;
    const std::string& request = cycle[next++ % 3];
    if (write(fd, request.data(), request.size()) < 0) std::abort();
    chars += request.size();
    for (char c = 0; c != '\n';) {
      pollfd p{fd, POLLIN, 0};
      poll(&p, 1, 1000);
      while (c != '\n' && read(fd, &c, 1) == 1) ++chars;
    }
    const auto took = Clock::now() - begin;
    log.Add(chars - charsBefore, took);
    state.SetIterationTime(std::chrono::duration<double>(took).count());
  }
  const double elapsed = std::chrono::duration<double>(Clock::now() - start).count();
  const double wireSeconds = double(chars) * 10 / baud;
  state.counters["exchanges_per_s"] = state.iterations() / elapsed;
  state.counters["of_wire_limit"] = wireSeconds / elapsed;
  state.counters["median_of_wire_limit"] = log.Median();
  std::printf(
      "bare %d: %.1f exchanges/s, %.1f%% of the wire limit overall, %.1f%% for the "
      "median exchange\n",
      baud, state.iterations() / elapsed, 100 * wireSeconds / elapsed, 100 * log.Median());
  close(fd);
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

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
