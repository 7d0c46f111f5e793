// Round trip of one exchange through the link: 17 characters out, a 19-character answer back,
// until the UI thread's handler has seen all of it, on a pseudo-terminal and on a loopback TCP
// connection (a bus behind a device server). Each is measured against its floor: the same
// exchange with bare poll/read/write on a descriptor of the same kind.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <pty.h>
#include <sys/socket.h>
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
#include "tests/support/Loopback.h"

namespace {

using Clock = std::chrono::steady_clock;

const std::string kRequest = ":0103471A0002CB\r\n";  // 17 characters
const std::string kReply = ":010304012C00C8F7\r\n";  // 19 characters
constexpr int kCom = 9;

// Answers every 17 characters read from fd with 19, until stop.
void Echo(int fd, const std::atomic<bool>& stop) {
  size_t pending = 0;
  char buffer[256];
  while (!stop) {
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, 20) <= 0) continue;
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) continue;
    for (pending += static_cast<size_t>(n); pending >= kRequest.size();
         pending -= kRequest.size()) {
      if (write(fd, kReply.data(), kReply.size()) < 0) return;
    }
  }
}

// The far end of a pseudo-terminal mapped to COM<comNumber>.
class EchoPty {
 public:
  explicit EchoPty(int comNumber) {
    char name[128] = {};
    if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) std::abort();
    termios raw{};
    tcgetattr(slave_, &raw);
    cfmakeraw(&raw);
    tcsetattr(slave_, TCSANOW, &raw);
    setenv(("VIDAVA_COM" + std::to_string(comNumber)).c_str(), name, 1);
    echo_ = std::thread([this] { Echo(master_, stop_); });
  }
  ~EchoPty() {
    stop_ = true;
    echo_.join();
    close(master_);
    close(slave_);
  }
  // The descriptor a bare client uses.
  int near() const { return slave_; }

 private:
  int master_ = -1;
  int slave_ = -1;
  std::atomic<bool> stop_{false};
  std::thread echo_;
};

// A device server on the loopback address, mapped to COM<comNumber> as tcp://; it serves one
// connection at a time. Connect makes a bare client's connection to it.
class EchoTcp {
 public:
  explicit EchoTcp(int comNumber) {
    listener_ = vidava::testing::ListenOnLoopback(port_);
    if (listener_ < 0) std::abort();
    setenv(("VIDAVA_COM" + std::to_string(comNumber)).c_str(),
           ("tcp://127.0.0.1:" + std::to_string(port_)).c_str(), 1);
    serve_ = std::thread([this] {
      while (!stop_) {
        pollfd ready{listener_, POLLIN, 0};
        if (poll(&ready, 1, 20) <= 0) continue;
        const int fd = accept(listener_, nullptr, nullptr);
        if (fd < 0) continue;
        NoDelay(fd);
        Echo(fd, stop_);
        close(fd);
      }
    });
  }
  ~EchoTcp() {
    stop_ = true;
    serve_.join();
    close(listener_);
  }
  static void NoDelay(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
  }
  int Connect() const {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) std::abort();
    NoDelay(fd);
    return fd;
  }

 private:
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread serve_;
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
void Measure(benchmark::State& state, int bareFd, const char* what) {
  fcntl(bareFd, F_SETFL, O_NONBLOCK);
  LinkExchange link;
  std::vector<double> floor;
  std::vector<double> through;
  for (auto _ : state) {
    floor.push_back(BareExchange(bareFd));
    through.push_back(link.Run());
    state.SetIterationTime(through.back() / 1e6);
  }
  const double floorMedian = MedianMicros(floor);
  const double linkMedian = MedianMicros(through);
  state.counters["floor_median_us"] = floorMedian;
  state.counters["link_median_us"] = linkMedian;
  state.counters["over_floor_us"] = linkMedian - floorMedian;
  std::printf(
      "%s, median per exchange: link %.1f us, floor %.1f us, link - floor %.1f us "
      "(target <= 100 us)\n",
      what, linkMedian, floorMedian, linkMedian - floorMedian);
}

void BM_LinkRoundTrip(benchmark::State& state) {
  EchoPty bare(kCom + 1);
  EchoPty linked(kCom);
  Measure(state, bare.near(), "pseudo-terminal");
}

// One server for the link and one for the bare client, each on its own connection.
void BM_LinkRoundTripTcp(benchmark::State& state) {
  EchoTcp linked(kCom);
  EchoTcp bare(kCom + 1);
  const int fd = bare.Connect();
  Measure(state, fd, "loopback TCP");
  close(fd);
}

BENCHMARK(BM_LinkRoundTrip)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_LinkRoundTripTcp)->UseManualTime()->Iterations(3000)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
