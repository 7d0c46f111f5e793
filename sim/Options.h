#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sim/Bus.h"

// The simulator's command line: stations, their faults, the line's pacing and the link.
namespace vidava::sim {

struct StationSetup {
  StationConfig config;
  std::vector<std::pair<Fault, int>> faults;
};

struct SimOptions {
  std::vector<StationSetup> stations;  // the demo bus when none is given
  int baud = 9600;
  double speed = 1;  // model seconds per wall-clock second
  std::string link;
  bool help = false;
};

// Throws std::invalid_argument with a message for the user.
SimOptions ParseOptions(const std::vector<std::string>& args);
// ADDR[:key=value|:fault[=N]]...
StationSetup ParseStation(std::string_view setup);
// Four controllers that show most of what the program does.
std::vector<StationSetup> DemoStations();
std::string HelpText();
// Puts the stations on the bus with their faults.
void Populate(Bus& bus, const std::vector<StationSetup>& stations);

}  // namespace vidava::sim
