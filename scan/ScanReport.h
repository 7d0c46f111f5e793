#pragma once

#include <string>
#include <vector>

#include "scan/ScanResult.h"

// A finished scan as vidava-scan prints it: JSON, or lines for a person.
namespace vidava::scan {

struct ScanReport {
  std::vector<FoundController> found;
  std::vector<int> unreadable;
  double seconds = 0;
};

// {"found": [{"address": N, "baud": .., "parity": "even", "data_bits": 7, "stop_bits": 1,
// "firmware": "1.20", "input_type": "K-Type1", "pv": 25.0}], "unreadable": [..], "seconds": ..}
std::string ReportJson(const ScanReport& report);
std::string ReportText(const ScanReport& report);
// The PV in degrees with one decimal, as the register's tenths give it.
std::string DegreesText(int tenths);

}  // namespace vidava::scan
