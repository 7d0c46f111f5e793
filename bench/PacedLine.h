#pragma once

// What the engine benchmarks share: the real link counting the characters that cross it, the
// ratio of each exchange's wire time to the time it took, and a bare client on the same paced
// simulated line, which shows what the machine allows without the link or a window.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "serial/TSerialLink.h"
#include "sim/Options.h"
#include "ui/LineSettings.h"

namespace vidava::bench {

using Clock = std::chrono::steady_clock;
// The COMn the benchmarks map to the simulator's device.
constexpr int kCom = 7;

// The real link, counting the characters that cross it and the texts written.
class CountingLink : public ISerialLink {
 public:
  size_t chars = 0;
  size_t writes = 0;

  uint16_t ComNumber() const override { return link_.ComNumber(); }
  void SetComNumber(uint16_t v) override { link_.SetComNumber(v); }
  int Baud() const override { return link_.Baud(); }
  void SetBaud(int v) override { link_.SetBaud(v); }
  TParity Parity() const override { return link_.Parity(); }
  void SetParity(TParity v) override { link_.SetParity(v); }
  uint16_t DataBits() const override { return link_.DataBits(); }
  void SetDataBits(uint16_t v) override { link_.SetDataBits(v); }
  uint16_t StopBits() const override { return link_.StopBits(); }
  void SetStopBits(uint16_t v) override { link_.SetStopBits(v); }
  bool Open() const override { return link_.Open(); }
  void SetOpen(bool v) override { link_.SetOpen(v); }
  bool AutoOpen() const override { return link_.AutoOpen(); }
  void SetAutoOpen(bool v) override { link_.SetAutoOpen(v); }
  void SetOnTrigger(TTriggerEvent h) override { link_.SetOnTrigger(std::move(h)); }
  uint16_t AddTimer() override { return link_.AddTimer(); }
  void SetTimerState(uint16_t h, uint32_t t, bool a) override { link_.SetTimerState(h, t, a); }
  void WriteText(const std::string& text) override {
    chars += text.size();
    ++writes;
    link_.WriteText(text);
  }
  char ReadChar() override {
    ++chars;
    return link_.ReadChar();
  }
  void DiscardOutput() override { link_.DiscardOutput(); }
  void DiscardInput() override { link_.DiscardInput(); }
  std::string HangUpReason() const override { return link_.HangUpReason(); }

 private:
  TSerialLink link_;
};

// Line settings of COMn at a baud rate of the settings dialog's list.
class BenchSettings : public ILineSettings {
 public:
  explicit BenchSettings(int baud);
  LineChoice Choice() const override { return choice_; }

 private:
  LineChoice choice_;
};

// Each exchange's wire time (10 bits a character) against the time it took. The median is
// what the program adds on top of the wire; the overall figure also carries the machine's
// rare stalls of a virtual machine's scheduler (100 ms and more), which no program on it can
// avoid.
class ExchangeLog {
 public:
  explicit ExchangeLog(int baud) : baud_(baud) {}
  void Add(size_t chars, Clock::duration took);
  double Median();

 private:
  int baud_;
  std::vector<double> ratios_;
};

// One iteration per request of `cycle` (taken in turn), written and read back with bare
// write/poll/read on the simulator's device paced at baud.
void RunBareClient(benchmark::State& state, int baud, const std::vector<sim::StationSetup>& bus,
                   const std::vector<std::string>& cycle);

}  // namespace vidava::bench
