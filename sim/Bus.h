#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "sim/Faults.h"
#include "sim/Station.h"

// The stations sharing one line. Safe to use from the line thread and from a test or the
// model clock at the same time.
namespace vidava::sim {

class Bus {
 public:
  static constexpr int Broadcast = 0;

  // Adds a station, replacing one with the same address.
  void Add(const StationConfig& config);
  std::vector<int> Addresses() const;

  // One request line from ":" to LF. Returns what goes back on the line: nothing for
  // frames that are malformed, for another address, or broadcast. With the line's settings
  // known, a station on other settings hears noise only and does nothing.
  Transmission Handle(std::string_view line,
                      const std::optional<LineSetting>& setting = std::nullopt);
  // Advances every station's model clock.
  void Step(double seconds);

  // Without a value the fault's default from the fault table is used.
  void SetFault(int address, Fault fault, std::optional<int> value = std::nullopt);
  void ClearFaults(int address);
  // Well-formed requests addressed to the station so far, answered or not; a request on other
  // line settings than the station's is noise to it and not counted.
  long Requests(int address) const;

  // Runs f(Station&) under the bus lock; throws std::out_of_range for an unknown address.
  template <class F>
  auto With(int address, F f) {
    std::lock_guard lock(mutex_);
    return f(Node(address).station);
  }

 private:
  struct Entry {
    Station station;
    FaultSet faults;
    long replies = 0;
    StationLine line;
  };
  Entry& Node(int address);

  mutable std::mutex mutex_;
  std::map<int, Entry> entries_;
};

}  // namespace vidava::sim
