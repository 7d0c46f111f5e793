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
  explicit EchoPty(int comNumber) {
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) std::abort();
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    device_ = name;
    setenv(("VIDAVA_COM" + std::to_string(comNumber)).c_str(), name, 1);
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

using Micros = std::chrono::duration<double, std::micro>;

// The floor: one exchange with bare poll/read/write on a raw, non-blocking descriptor.
double BareExchange(int fd) {
  char buffer[64];
  const auto start = Clock::now();
  if (write(fd, kRequest.data(), kRequest.size()) < 0) std::abort();
  for (size_t got = 0; got < kReply.size();) {
    pollfd ready{fd, POLLIN, 0};
    poll(&ready, 1, 1000);
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n > 0) got += static_cast<size_t>(n);
  }
  return Micros(Clock::now() - start).count();
}

// The link's exchange: from WriteText until the UI thread's handler has read the whole reply.
class LinkExchange {
 public:
  LinkExchange() {
    link_.SetComNumber(kCom);
    link_.SetOnTrigger([this](vidava::ISerialLink*, uint16_t msg, uint16_t, uint16_t data) {
      if (msg != vidava::MsgTriggerAvail) return;
      for (uint16_t i = 0; i < data; ++i) link_.ReadChar();
      got_ += data;
      if (got_ >= kReply.size()) loop_.quit();
    });
    link_.SetOpen(true);
  }
  double Run() {
    const auto start = Clock::now();
    got_ = 0;
    link_.WriteText(kRequest);
    loop_.exec();
    return Micros(Clock::now() - start).count();
  }

 private:
  vidava::TSerialLink link_;
  QEventLoop loop_;
  size_t got_ = 0;
};

// Floor and link exchanges alternate, so that both see the same load on the machine.
void BM_LinkRoundTrip(benchmark::State& state) {
  EchoPty bare(kCom + 1);
  EchoPty linked(kCom);
  fcntl(bare.slave(), F_SETFL, O_NONBLOCK);
  LinkExchange link;
  std::vector<double> floor;
  std::vector<double> through;
  for (auto _ : state) {
    floor.push_back(BareExchange(bare.slave()));
    through.push_back(link.Run());
    state.SetIterationTime(through.back() / 1e6);
  }
  const double floorMedian = MedianMicros(floor);
  const double linkMedian = MedianMicros(through);
  state.counters["floor_median_us"] = floorMedian;
  state.counters["link_median_us"] = linkMedian;
  state.counters["over_floor_us"] = linkMedian - floorMedian;
  std::printf(
      "median per exchange: link %.1f us, floor %.1f us, link - floor %.1f us "
      "(target <= 100 us)\n",
      linkMedian, floorMedian, linkMedian - floorMedian);
}

BENCHMARK(BM_LinkRoundTrip)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
