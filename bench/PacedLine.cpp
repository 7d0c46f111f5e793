/*
 * Shared benchmark pieces: BenchSettings fixes COMn and a baud index, ExchangeLog turns each
 * exchange's character count and duration into a wire-time ratio and reports the median, and
 * RunBareClient drives the paced simulated line with raw descriptor I/O, one request per
 * iteration.
 */
#include "PacedLine.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "sim/LineServer.h"

namespace vidava::bench {

BenchSettings::BenchSettings(int baud) {
  // Stored as kCom - 1, so COM7 is 6.
  choice_.ComPort = kCom - 1;
  // Any baud other than 9600 takes index 4.
  choice_.ComBaudRate = baud == 9600 ? 2 : 4;
}

void ExchangeLog::Add(size_t chars, Clock::duration took) {
  // Ten bits a character: 36 characters at 9600 baud are 0.0375 s of wire time.
  const double wire = double(chars) * 10 / baud_;
  ratios_.push_back(wire / std::chrono::duration<double>(took).count());
}

double ExchangeLog::Median() {
  if (ratios_.empty()) return 0;
  // Only partly sorts; with an even count it takes the upper middle, index 2 of 4.
  std::nth_element(ratios_.begin(), ratios_.begin() + ratios_.size() / 2, ratios_.end());
  return ratios_[ratios_.size() / 2];
}

void RunBareClient(benchmark::State& state, int baud, const std::vector<sim::StationSetup>& bus,
                   const std::vector<std::string>& cycle) {
  sim::Bus simulated;
  sim::Populate(simulated, bus);
  sim::LineServer server(simulated, {baud, false});
  server.Start();
  const int fd = open(server.DevicePath().c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) std::abort();
  termios raw{};
  tcgetattr(fd, &raw);
  cfmakeraw(&raw);
  tcsetattr(fd, TCSANOW, &raw);
  // chars counts both directions, requests written and reply characters read.
  size_t chars = 0, next = 0;
  ExchangeLog log(baud);
  const auto start = Clock::now();
  for (auto _ : state) {
    const auto begin = Clock::now();
    const size_t charsBefore = chars;
    const std::string& request = cycle[next++ % cycle.size()];
    if (write(fd, request.data(), request.size()) < 0) std::abort();
    chars += request.size();
    // Reads one character at a time until the reply's newline; a poll that times out just waits
    // again.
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

}  // namespace vidava::bench
