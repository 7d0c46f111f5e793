#pragma once

#include <stdexcept>
#include <string>
#include <vector>

// One station's PV and SV columns out of a record file, for the loop analysis.
namespace vidava::tuning {

struct StationTrace {
  int address = 0;
  int sampleSeconds = 1;
  // Tenths per data line; NoData where the station was dropped or the line is broken.
  std::vector<int> pv, sv;
  std::vector<std::string> times;  // each line's time stamp as written; empty where broken
};

// Throws std::runtime_error with the reason for the user: the file is missing or unreadable,
// is no record file, or does not record the station.
StationTrace ReadStationTrace(const std::string& path, int address);
// The stations the file records, in slot order.
std::vector<int> RecordedStations(const std::string& path);

}  // namespace vidava::tuning
