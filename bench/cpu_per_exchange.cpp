// The whole program's processor time per exchange on a paced line, from the process's own
// accounting (every thread, user and system): the Monitor polling four controllers at 9600
// and 38400 baud, and the Recorder sampling eight every second. The simulator runs as its own
// process, so none of its time is counted. The windows run their normal event loop.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QEventLoop>
#include <QSpinBox>
#include <QTimer>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "PacedLine.h"
#include "monitor/VQRMON.h"
#include "recorder/VQRREC.h"

namespace {

using namespace std::chrono_literals;
using vidava::bench::Clock;
using vidava::bench::CountingLink;

// vidava-sim with the given stations on a line paced at baud, mapped to the benchmarks' COMn.
class SimProcess {
 public:
  SimProcess(int stations, int baud) {
    std::vector<std::string> args = {VIDAVA_SIM_PROGRAM, "--baud", std::to_string(baud)};
    for (int a = 1; a <= stations; ++a) args.insert(args.end(), {"--station", std::to_string(a)});
    int out[2];
    if (pipe(out) != 0) std::abort();
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) std::abort();
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    std::string device;  // the first line of its output
    char c = 0;
    pollfd p{out[0], POLLIN, 0};
    while (poll(&p, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n') device += c;
    close(out[0]);
    if (device.empty()) std::abort();
    setenv(("VIDAVA_COM" + std::to_string(vidava::bench::kCom)).c_str(), device.c_str(), 1);
  }
  ~SimProcess() {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }

 private:
  pid_t pid_ = -1;
};

struct Usage {
  double cpuSeconds = 0;
  double uiSeconds = 0;  // the part of the UI thread (this one); the rest is the link's threads
  long switches = 0;     // voluntary and involuntary context switches of every thread
  Clock::time_point at;
};

Usage Now() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  rusage ui{};
  getrusage(RUSAGE_THREAD, &ui);
  const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
  return {seconds(u.ru_utime) + seconds(u.ru_stime), seconds(ui.ru_utime) + seconds(ui.ru_stime),
          u.ru_nvcsw + u.ru_nivcsw, Clock::now()};
}

void RunEventLoop(std::chrono::milliseconds time) {
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
}

// Runs the window's event loop for the measured time after a warm-up and reports the
// processor time per request written and as a share of one core.
// errors(): the exchanges that failed so far, which a lost event would show as time-outs (the
// Recorder keeps no such count).
void Measure(benchmark::State& state, const CountingLink& link, const char* what, int baud,
             const std::function<int()>& errors) {
  RunEventLoop(3s);  // identification and the first parameter pass
  for (auto _ : state) {
    const size_t requests = link.writes;
    const int errorsBefore = errors();
    const Usage before = Now();
    RunEventLoop(std::chrono::milliseconds(state.range(0)));
    const Usage after = Now();
    const double wall = std::chrono::duration<double>(after.at - before.at).count();
    const double exchanges = double(link.writes - requests);
    const double cpu = after.cpuSeconds - before.cpuSeconds;
    const double ui = after.uiSeconds - before.uiSeconds;
    state.SetIterationTime(wall);
    state.counters["exchanges_per_s"] = exchanges / wall;
    state.counters["cpu_ms_per_exchange"] = 1000 * cpu / exchanges;
    state.counters["cpu_share_pct"] = 100 * cpu / wall;
    state.counters["ui_thread_ms_per_exchange"] = 1000 * ui / exchanges;
    state.counters["errors"] = errors() - errorsBefore;
    state.counters["switches_per_exchange"] = double(after.switches - before.switches) / exchanges;
    std::printf(
        "%s %d baud: %.1f exchanges/s, %.3f ms of processor time per exchange (UI thread "
        "%.3f, other threads %.3f), %.2f%% of a core, %.1f context switches per exchange, %d "
        "failed\n",
        what, baud, exchanges / wall, 1000 * cpu / exchanges, 1000 * ui / exchanges,
        1000 * (cpu - ui) / exchanges, 100 * cpu / wall,
        double(after.switches - before.switches) / exchanges, errors() - errorsBefore);
  }
}

void MonitorFourStations(benchmark::State& state, int baud) {
  SimProcess sim(4, baud);
  vidava::bench::BenchSettings settings(baud);
  auto owned = std::make_unique<CountingLink>();
  const CountingLink& link = *owned;
  vidava::monitor::TVQR2 window(settings, std::move(owned));
  window.show();
  for (int slot = 1; slot <= 4; ++slot) {
    window.ComAddr[slot]->setValue(slot);
    window.RunStopBtClick(slot);
  }
  Measure(state, link, "Monitor, 4 controllers,", baud, [&window] {
    int n = 0;
    for (int slot = 1; slot <= 4; ++slot) n += window.Engine().ErrorCount(slot);
    return n;
  });
  window.close();
}

void RecorderEightStations(benchmark::State& state, int baud) {
  SimProcess sim(8, baud);
  vidava::bench::BenchSettings settings(baud);
  auto owned = std::make_unique<CountingLink>();
  const CountingLink& link = *owned;
  vidava::recorder::TVQR3 window(settings, std::move(owned));
  window.show();
  for (int n = 1; n <= 8; ++n) window.ComAddr[n]->setValue(n);
  window.SampleTime->setValue(1);
  window.StartBtClick();
  Measure(state, link, "Recorder, 8 controllers every second,", baud, [] { return 0; });
  window.close();
}

BENCHMARK_CAPTURE(MonitorFourStations, Paced9600, 9600)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(MonitorFourStations, Paced38400, 38400)
    ->Arg(10000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);
BENCHMARK_CAPTURE(RecorderEightStations, Paced9600, 9600)
    ->Arg(15000)
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kSecond);

}  // namespace
