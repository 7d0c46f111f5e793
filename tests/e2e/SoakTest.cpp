// The soak: the Monitor with four stations, then the Recorder with eight, on the real serial
// link against a bus whose faulty stations take turns at every line fault, for
// VIDAVA_SOAK_MINUTES (default 1) split between the two. Fails when a healthy station stops
// updating or is dropped, or when memory grows after warm-up; prints what it saw.
#include <unistd.h>

#include <QLineEdit>
#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <iostream>
#include <map>

#include "monitor/SlotFormat.h"
#include "protocol/RegisterMap.h"
#include "tests/e2e/MonitorSimFixture.h"
#include "tests/e2e/RecorderSimFixture.h"

namespace vidava::e2e {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int StationCount = 8;
constexpr int SoakBaud = 9600;  // the line paced as a real one, so exchanges take wire time
// Each round a faulty station shows one fault, then answers cleanly for a while, in which a
// dropped slot is taken up again.
constexpr auto Round = 10s;
constexpr auto FaultTime = 6s;
constexpr auto StepEvery = 5s;  // the controllers' temperatures move this often
constexpr auto WarmUp = 10s;
constexpr auto Stale = 20s;                  // a healthy station not shown fresh for this long
constexpr long MemoryGrowthLimit = 3 << 20;  // bytes after warm-up
// AddressSanitizer keeps freed blocks in quarantine, so resident memory climbs there without a
// leak; growth is judged in the normal build only.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool JudgeMemory = false;
#else
constexpr bool JudgeMemory = true;
#endif

struct FaultKind {
  sim::Fault fault;
  int value;
  const char* name;
};
constexpr FaultKind Kinds[] = {
    {sim::Fault::Silent, 0, "silence"},    {sim::Fault::WrongLrc, 0, "wrong checksum"},
    {sim::Fault::Garbage, 0, "noise"},     {sim::Fault::Burst, 50, "split reply"},
    {sim::Fault::Slow, 300, "slow reply"}, {sim::Fault::Drop, 3, "dropped reply"},
};

std::chrono::milliseconds PhaseTime() {
  const char* minutes = std::getenv("VIDAVA_SOAK_MINUTES");
  const double m = minutes ? std::atof(minutes) : 1.0;
  return std::chrono::milliseconds(static_cast<long>(std::max(m, 0.5) * 60000 / 2));
}

long ResidentBytes() {
  std::ifstream statm("/proc/self/statm");
  long size = 0, resident = 0;
  statm >> size >> resident;
  return resident * sysconf(_SC_PAGESIZE);
}

double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

std::vector<sim::StationSetup> EightStations() {
  std::vector<sim::StationSetup> stations;
  for (int a = 1; a <= StationCount; ++a)
    stations.push_back({{a, 0x120, 200 + 25 * a, {}, {}}, {}});
  return stations;
}

// What a phase saw, and the faults it switched on its bus.
class Soak {
 public:
  Soak(sim::Bus& bus, std::vector<int> faulty) : bus_(bus), faulty_(std::move(faulty)) {}

  // Switches the faults of the round; true while the faulty stations answer cleanly.
  bool Schedule(Clock::duration elapsed) {
    const long round = elapsed / Round;
    const bool quiet = elapsed % Round >= FaultTime;
    if (round != round_ || quiet != quiet_) {
      ChargeExchanges();
      round_ = round;
      quiet_ = quiet;
      for (size_t j = 0; j < faulty_.size(); ++j) {
        bus_.ClearFaults(faulty_[j]);
        if (!quiet) bus_.SetFault(faulty_[j], Kind(faulty_[j]).fault, Kind(faulty_[j]).value);
      }
    }
    if (!warm_ && elapsed >= WarmUp) {
      warm_ = true;
      rssWarm_ = ResidentBytes();
    }
    if (elapsed >= nextStep_) {
      bus_.Step(20);
      nextStep_ += StepEvery;
    }
    return quiet_;
  }

  // Failures the program counted for a station, charged to the fault it shows now.
  void CountErrors(int address, long errors) {
    if (errors <= 0) return;
    const bool faulty = std::find(faulty_.begin(), faulty_.end(), address) != faulty_.end();
    errors_[!faulty  ? "healthy station"
            : quiet_ ? "after the fault"
                     : Kind(address).name] += errors;
  }
  void Count(const char* what) { ++events_[what]; }

  // Fresh: the station's latest value is on the screen.
  void Seen(int address, bool fresh, Clock::time_point now) {
    auto [it, added] = lastFresh_.try_emplace(address, now);
    if (fresh) it->second = now;
    longestStale_ = std::max(longestStale_, now - it->second);
  }

  // Requests the faulty stations got since the last switch, charged to the fault they showed.
  void ChargeExchanges() {
    for (int address : faulty_) {
      const long requests = bus_.Requests(address);
      if (round_ >= 0 && !quiet_) exchanges_[Kind(address).name] += requests - requests_[address];
      requests_[address] = requests;
    }
  }

  void Start() {
    start_ = Clock::now();
    cpuStart_ = CpuSeconds();
    rssStart_ = ResidentBytes();
    for (int a = 1; a <= StationCount; ++a) requestsStart_ += bus_.Requests(a);
  }
  Clock::duration Elapsed() const { return Clock::now() - start_; }

  void Finish(const char* tool) {
    ChargeExchanges();
    const long rssEnd = ResidentBytes();
    const double cpu = CpuSeconds() - cpuStart_;
    const double wall = std::chrono::duration<double>(Elapsed()).count();
    long requests = -requestsStart_;
    for (int a = 1; a <= StationCount; ++a) requests += bus_.Requests(a);
    std::cout << "== soak " << tool << ": " << wall << " s\n"
              << "requests          " << requests << " (" << requests / wall << "/s)\n";
    std::cout << "requests by station";
    for (int a = 1; a <= StationCount; ++a) std::cout << "  " << a << ":" << bus_.Requests(a);
    std::cout << "\n";
    for (const auto& [kind, count] : exchanges_)
      std::cout << "exchanges under fault: " << kind << "  " << count << "\n";
    for (const auto& [kind, count] : errors_)
      std::cout << "errors counted by the program: " << kind << "  " << count << "\n";
    for (const auto& [what, count] : events_) std::cout << what << "  " << count << "\n";
    std::cout << "resident memory   start " << rssStart_ / 1024 << " KiB, after warm-up "
              << rssWarm_ / 1024 << " KiB, end " << rssEnd / 1024 << " KiB\n"
              << "cpu               " << cpu << " s (" << 100 * cpu / wall << "% of a core, "
              << (requests ? 1e6 * cpu / requests : 0) << " us per exchange)\n"
              << "longest stale     "
              << std::chrono::duration_cast<std::chrono::milliseconds>(longestStale_).count()
              << " ms (healthy stations)\n"
              << std::flush;
    EXPECT_GT(requests, 0);
    EXPECT_LT(longestStale_, Stale) << "a healthy station stopped updating";
    if (JudgeMemory) {
      EXPECT_LT(rssEnd - rssWarm_, MemoryGrowthLimit) << "memory grew after warm-up";
    }
  }

 private:
  const FaultKind& Kind(int address) const {
    const long j = std::find(faulty_.begin(), faulty_.end(), address) - faulty_.begin();
    return Kinds[(round_ + j) % std::size(Kinds)];
  }

  sim::Bus& bus_;
  std::vector<int> faulty_;
  long round_ = -1;
  bool quiet_ = false;
  bool warm_ = false;
  Clock::duration nextStep_ = StepEvery;
  Clock::time_point start_;
  double cpuStart_ = 0;
  long rssStart_ = 0, rssWarm_ = 0, requestsStart_ = 0;
  std::map<std::string, long> exchanges_, errors_, events_;
  std::map<int, long> requests_;
  std::map<int, Clock::time_point> lastFresh_;
  Clock::duration longestStale_{};
};

// Slots 1 and 2 poll healthy stations, slots 3 and 4 faulty ones.
class MonitorSoak : public MonitorOnSimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override { return EightStations(); }
  sim::LineOptions Line() const override { return {SoakBaud}; }
};

TEST_F(MonitorSoak, FourStationsOnAFaultyBus) {
  Soak soak(Bus(), {3, 4});
  for (int slot = 1; slot <= 4; ++slot) Connect(slot, slot);
  PerSlot<int> errorsSeen{};
  soak.Start();
  while (soak.Elapsed() < PhaseTime()) {
    const bool quiet = soak.Schedule(soak.Elapsed());
    SpinFor(50ms);
    const PollEngine& s = window_->Engine();
    const auto now = Clock::now();
    for (int slot = 1; slot <= 4; ++slot) {
      // Counted since the last look; the counters go back to 0 only when cleared.
      const int errors = s.ErrorCount(slot);
      soak.CountErrors(slot, errors >= errorsSeen[slot] ? errors - errorsSeen[slot] : errors);
      errorsSeen[slot] = errors;
      if (slot <= 2) {
        ASSERT_TRUE(s.Connected(slot)) << "healthy slot " << slot << " dropped";
        const std::string pv = window_->EditP[slot]->text().toStdString();
        const uint16_t value = Peek(slot, reg::PV);
        soak.Seen(slot, pv == FormatSlotValue(value, true) || pv == FormatSlotValue(value, false),
                  now);
      } else if (!s.Connected(slot) && quiet) {
        soak.Count("slots dropped and taken up again");
        Connect(slot, slot);
      }
    }
  }
  soak.Finish("Monitor, 4 stations");
}

// Slots 1 to 4 record healthy stations, slots 5 to 8 faulty ones, with a record file armed.
class RecorderSoak : public RecorderOnSimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override { return EightStations(); }
  sim::LineOptions Line() const override { return {SoakBaud}; }

  void Start() { Record(Path("soak.txt"), StationCount); }
  int LossMessages() {
    int count = 0;
    for (const auto& box : dialogs_.shown)
      count += box.text == "One of VQR device loss connection !";
    dialogs_.shown.clear();  // kept short: the soak runs for hours
    return count;
  }
};

TEST_F(RecorderSoak, EightStationsOnAFaultyBus) {
  Soak soak(Bus(), {5, 6, 7, 8});
  Start();
  PerTrace<int> failuresSeen{};
  soak.Start();
  while (soak.Elapsed() < PhaseTime()) {
    const bool quiet = soak.Schedule(soak.Elapsed());
    SpinFor(50ms);
    const TVQR3& s = *window_;
    const auto now = Clock::now();
    for (int n = 1; n <= StationCount; ++n) {
      const int failures = s.Engine().Failures(n);
      if (failures > failuresSeen[n]) soak.CountErrors(n, failures - failuresSeen[n]);
      failuresSeen[n] = failures;
      if (n > 4) continue;
      ASSERT_NE(s.DrawnStation(n), 0) << "healthy slot " << n << " dropped";
      const int point = s.PointsDrawn() - 1;
      const auto pv = static_cast<int16_t>(
          Bus().With(n, [](sim::Station& station) { return station.Peek(reg::PV); }));
      soak.Seen(n, point >= 0 && s.DrawnValue(n, point) == pv, now);
    }
    for (int i = LossMessages(); i > 0; --i) soak.Count("slots dropped (loss message)");
    // A dropped faulty station is taken up again by starting the recording anew.
    bool dropped = !s.RecRunning();
    for (int n = 5; n <= StationCount; ++n) dropped |= s.DrawnStation(n) == 0;
    if (dropped && quiet) {
      soak.Count("recordings started anew");
      if (s.RecRunning()) window_->StartBtClick();
      Start();
      failuresSeen.fill(0);
    }
  }
  soak.Finish("Recorder, 8 stations");
}

}  // namespace
}  // namespace vidava::e2e
