#pragma once

#include <string>
#include <vector>

#include "tuning/Fopdt.h"
#include "tuning/StepAnalysis.h"
#include "tuning/TuningRules.h"

// What vidava-tune prints: a step test's model and suggestions, a recording's step metrics;
// as text for people or as one JSON object.
namespace vidava::tuning {

struct StepReport {
  int station = 0;
  double from = 0, to = 0;
  FopdtModel model;
  bool steady = true;  // the response settled before the time was up
  std::vector<Suggestion> suggestions;
  bool restored = false;
};

std::string StepText(const StepReport& report);
std::string StepJson(const StepReport& report);
std::string AnalysisText(int address, const std::vector<StepMetrics>& steps);
std::string AnalysisJson(int address, const std::vector<StepMetrics>& steps);

}  // namespace vidava::tuning
