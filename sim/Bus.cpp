/*
 * Routes request lines to simulated stations keyed by address, under one mutex shared with the
 * model clock and fault settings. Handle parses outside the lock. It then either applies a
 * broadcast write to every hearing station, or answers the one addressed station and passes its
 * reply through that station's faults.
 */
#include "sim/Bus.h"

#include "protocol/Frame.h"
#include "sim/Dispatch.h"
#include "sim/RequestFrame.h"

namespace vidava::sim {

void Bus::Add(const StationConfig& config) {
  std::lock_guard lock(mutex_);
  // Replacing also resets the station's faults and request count.
  entries_.insert_or_assign(config.address, Entry{Station(config), {}, 0, config.line});
}

std::vector<int> Bus::Addresses() const {
  std::lock_guard lock(mutex_);
  std::vector<int> list;
  for (const auto& [address, entry] : entries_) list.push_back(address);
  return list;
}

Bus::Entry& Bus::Node(int address) {
  auto it = entries_.find(address);
  if (it == entries_.end()) {
    throw std::out_of_range("no station " + std::to_string(address) + " on the bus");
  }
  return it->second;
}

Transmission Bus::Handle(std::string_view line, const std::optional<LineSetting>& setting) {
  const std::optional<Request> request = ParseRequest(line);
  // Malformed lines are dropped before taking the lock and count for no station.
  if (!request) return {};
  std::lock_guard lock(mutex_);
  // Without known line settings, every station hears.
  const auto hears = [&setting](const Entry& e) { return !setting || e.line.Hears(*setting); };
  // Every station applies a broadcast write; none answers, so they cannot collide.
  if (request->address == Broadcast) {
    // Broadcast requests other than writes change nothing.
    if (request->function == FunctionWrite) {
      for (auto& [address, entry] : entries_) {
        if (hears(entry)) Answer(entry.station, *request);
      }
    }
    return {};
  }
  auto it = entries_.find(request->address);
  // An unknown address, or a station on other line settings, stays silent and its count is
  // unchanged.
  if (it == entries_.end() || !hears(it->second)) return {};
  Entry& e = it->second;
  // ApplyFaults receives the count after this request, so the station's first request passes 1.
  return ApplyFaults(e.faults, Answer(e.station, *request), ++e.replies);
}

long Bus::Requests(int address) const {
  std::lock_guard lock(mutex_);
  const auto it = entries_.find(address);
  return it == entries_.end() ? 0 : it->second.replies;
}

void Bus::Step(double seconds) {
  std::lock_guard lock(mutex_);
  for (auto& [address, entry] : entries_) entry.station.Step(seconds);
}

void Bus::SetFault(int address, Fault fault, std::optional<int> value) {
  std::lock_guard lock(mutex_);
  Entry& e = Node(address);
  // The station's edited-on-keys flag follows whether the Edited fault is set after this change.
  e.faults.Set(fault, value.value_or(Info(fault).defaultValue));
  e.station.SetEditedOnKeys(e.faults.Has(Fault::Edited));
}

void Bus::ClearFaults(int address) {
  std::lock_guard lock(mutex_);
  Entry& e = Node(address);
  // Clearing also switches off the station's edited-on-keys flag.
  e.faults.ClearAll();
  e.station.SetEditedOnKeys(false);
}

}  // namespace vidava::sim
