#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Line faults a station can be told to show, so that the program's error handling can be
// tried without a broken cable. Switched on by name from the command line and the library.
namespace vidava::sim {

enum class Fault { Silent, WrongLrc, Garbage, Burst, Slow, Drop, Edited };

struct FaultInfo {
  Fault fault;
  const char* name;
  int defaultValue;  // 0: the fault takes no value
  const char* help;
};

inline constexpr std::array<FaultInfo, 7> FaultTable = {{
    {Fault::Silent, "silent", 0, "never reply"},
    {Fault::WrongLrc, "badlrc", 0, "reply with a wrong checksum"},
    {Fault::Garbage, "garbage", 0, "send noise characters before the colon"},
    {Fault::Burst, "burst", 50, "split each reply in two bursts, N ms apart"},
    {Fault::Slow, "slow", 1500, "start each reply after N ms"},
    {Fault::Drop, "drop", 3, "drop every N-th reply"},
    {Fault::Edited, "edited", 0, "keep reporting settings changed on the keys (471D bit 0 clear)"},
}};

std::optional<Fault> FaultByName(std::string_view name);
const FaultInfo& Info(Fault fault);

// The faults switched on for one station, each with its value.
class FaultSet {
 public:
  void Set(Fault fault, int value);
  void Clear(Fault fault);
  void ClearAll();
  bool Has(Fault fault) const;
  int Value(Fault fault) const;

 private:
  std::array<std::optional<int>, FaultTable.size()> values_{};
};

// A reply as it goes out: pieces, each sent after a pause.
struct Chunk {
  int delayMs = 0;
  std::string bytes;
};
using Transmission = std::vector<Chunk>;

// Shapes one reply by the faults; replyNumber counts this station's replies from 1.
Transmission ApplyFaults(const FaultSet& faults, std::string reply, long replyNumber);

}  // namespace vidava::sim
