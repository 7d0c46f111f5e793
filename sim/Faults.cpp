#include "sim/Faults.h"

#include "protocol/Frame.h"

namespace vidava::sim {

std::optional<Fault> FaultByName(std::string_view name) {
  for (const FaultInfo& f : FaultTable) {
    if (name == f.name) return f.fault;
  }
  return std::nullopt;
}

const FaultInfo& Info(Fault fault) {
  return FaultTable[static_cast<size_t>(fault)];
}

void FaultSet::Set(Fault fault, int value) {
  values_[static_cast<size_t>(fault)] = value;
}

void FaultSet::Clear(Fault fault) {
  values_[static_cast<size_t>(fault)].reset();
}

void FaultSet::ClearAll() {
  values_.fill(std::nullopt);
}

bool FaultSet::Has(Fault fault) const {
  return values_[static_cast<size_t>(fault)].has_value();
}

int FaultSet::Value(Fault fault) const {
  return values_[static_cast<size_t>(fault)].value_or(0);
}

namespace {

// Noise as a line picks it up when a driver switches: a NUL, a stray byte and printable junk.
constexpr std::string_view NoiseBytes{"\0\xFF#~", 4};

// The LRC sits just before CR LF; its complement is wrong for every reply.
void SpoilLrc(std::string& reply) {
  if (reply.size() < 4) return;
  const size_t at = reply.size() - 4;
  const int lrc = HexPairValue(reply[at], reply[at + 1]);
  reply.replace(at, 2, HexByte(lrc ^ 0xFF));
}

}  // namespace

Transmission ApplyFaults(const FaultSet& faults, std::string reply, long replyNumber) {
  if (faults.Has(Fault::Silent)) return {};
  const int every = faults.Value(Fault::Drop);
  if (faults.Has(Fault::Drop) && every > 0 && replyNumber % every == 0) return {};
  if (faults.Has(Fault::WrongLrc)) SpoilLrc(reply);
  if (faults.Has(Fault::Garbage)) reply.insert(0, NoiseBytes);

  const int delay = faults.Has(Fault::Slow) ? faults.Value(Fault::Slow) : 0;
  if (!faults.Has(Fault::Burst) || reply.size() < 2) return {{delay, reply}};
  const size_t half = reply.size() / 2;
  return {{delay, reply.substr(0, half)}, {faults.Value(Fault::Burst), reply.substr(half)}};
}

}  // namespace vidava::sim
