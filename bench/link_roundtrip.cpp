// Round trip of one exchange through the link on a pseudo-terminal: 17 characters out, a
// 19-character answer back, until the UI thread's handler has seen all of it. Measured
// against the floor: the same exchange with bare poll/read/write on the port's descriptor.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QEventLoop>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "serial/TSerialLink.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kRequest = ":0103471A0002CB\r\n";  // 17 characters
const std::string kReply = ":010304012C00C8F7\r\n";  // 19 characters
constexpr int kCom = 9;

// The far end: answers every 17 characters with 19.
class EchoPty {
 public:
  EchoPty() {
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) std::abort();
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    device_ = name;
    setenv(("VIDAVA_COM" + std::to_string(kCom)).c_str(), name, 1);
    echo_ = std::thread([this] { Echo(); });
  }
  ~EchoPty() {
    stop_ = true;
    echo_.join();
    close(master_);
    close(slave_);
  }
  int slave() const { return slave_; }

 private:
  void Echo() {
    size_t pending = 0;
    char buffer[256];
    while (!stop_) {
      pollfd fd{master_, POLLIN, 0};
      if (poll(&fd, 1, 20) <= 0) continue;
      const ssize_t n = read(master_, buffer, sizeof buffer);
      if (n <= 0) continue;
      for (pending += static_cast<size_t>(n); pending >= kRequest.size();
           pending -= kRequest.size()) {
        if (write(master_, kReply.data(), kReply.size()) < 0) return;
      }
    }
  }

  int master_ = -1;
  int slave_ = -1;
  std::string device_;
  std::atomic<bool> stop_{false};
  std::thread echo_;
};

double MedianMicros(std::vector<double>& samples) {
  std::sort(samples.begin(), samples.end());
  return samples.empty() ? 0.0 : samples[samples.size() / 2];
}

double g_floorMedian = 0;
double g_linkMedian = 0;

void Report(benchmark::State& state, std::vector<double>& samples, double& median) {
  median = MedianMicros(samples);
  state.counters["median_us"] = median;
}

void BM_BareEcho(benchmark::State& state) {
  EchoPty pty;
  fcntl(pty.slave(), F_SETFL, O_NONBLOCK);
  std::vector<double> samples;
  char buffer[64];
  for (auto _ : state) {
    const auto start = Clock::now();
    if (write(pty.slave(), kRequest.data(), kRequest.size()) < 0) std::abort();
    for (size_t got = 0; got < kReply.size();) {
      pollfd fd{pty.slave(), POLLIN, 0};
      poll(&fd, 1, 1000);
      const ssize_t n = read(pty.slave(), buffer, sizeof buffer);
      if (n > 0) got += static_cast<size_t>(n);
    }
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    samples.push_back(took.count());
    state.SetIterationTime(took.count() / 1e6);
  }
  Report(state, samples, g_floorMedian);
}

void BM_LinkRoundTrip(benchmark::State& state) {
  EchoPty pty;
  vidava::TSerialLink link;
  link.SetComNumber(kCom);
  QEventLoop loop;
  size_t got = 0;
  link.SetOnTrigger([&](vidava::ISerialLink*, uint16_t msg, uint16_t, uint16_t data) {
    if (msg != vidava::MsgTriggerAvail) return;
    for (uint16_t i = 0; i < data; ++i) link.ReadChar();
    got += data;
    if (got >= kReply.size()) loop.quit();
  });
  link.SetOpen(true);
  std::vector<double> samples;
  for (auto _ : state) {
    const auto start = Clock::now();
    got = 0;
    link.WriteText(kRequest);
    loop.exec();
    const std::chrono::duration<double, std::micro> took = Clock::now() - start;
    samples.push_back(took.count());
    state.SetIterationTime(took.count() / 1e6);
  }
  link.SetOpen(false);
  Report(state, samples, g_linkMedian);
}

BENCHMARK(BM_BareEcho)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkRoundTrip)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::printf(
      "median per exchange: link %.1f us, floor %.1f us, link - floor %.1f us "
      "(target <= 100 us), ratio %.2f\n",
      g_linkMedian, g_floorMedian, g_linkMedian - g_floorMedian,
      g_floorMedian > 0 ? g_linkMedian / g_floorMedian : 0.0);
  return 0;
}
