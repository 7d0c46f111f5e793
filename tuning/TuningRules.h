#pragma once

#include <string>
#include <vector>

#include "tuning/ClosedLoop.h"
#include "tuning/Fopdt.h"

// PI and PID settings for a fitted process by published rules, in the controller's own units.
namespace vidava::tuning {

struct Suggestion {
  std::string rule;
  PidSettings settings;  // as the registers hold them, after rounding
  int kp = 0;            // register words: band in tenths, integral and derivative time in s
  int ki = 0;
  int kd = 0;
  StepResponse predicted;  // a set-value step on the fitted process
};

// Offered are only rules whose rounded settings keep set-value steps within MaxOvershootPct on
// the fitted process: one of stepDegrees from a steady state at outputPercent (the test's own),
// and a small one that saturates nothing; in the order of the rule table.
inline constexpr double MaxOvershootPct = 10;
std::vector<Suggestion> SuggestSettings(const FopdtModel& process, double outputPercent,
                                        double stepDegrees);

// Each rule's settings without the overshoot check, as the rule gives them.
struct RuleSettings {
  std::string rule;
  PidSettings settings;
};
std::vector<RuleSettings> AllRules(const FopdtModel& process);

// The register words of settings: KP band x 10, KI and KD rounded to whole seconds.
Suggestion AsRegisters(const std::string& rule, const PidSettings& settings);

}  // namespace vidava::tuning
