#include "tuning/TuningRules.h"

#include <algorithm>
#include <cmath>

namespace vidava::tuning {

namespace {

// Small enough that no output saturates on any process a controller runs.
constexpr double SmallStepDegrees = 0.5;

// A fit cannot tell a dead time much below its sample time from none; the rules divide by it.
constexpr double MinDead = 1;

// Controller gain in percent per degree as a proportional band in degrees.
double Band(double gain) {
  return 100 / gain;
}

}  // namespace

std::vector<RuleSettings> AllRules(const FopdtModel& p) {
  const double K = p.gain, T = p.tau, L = std::max(p.dead, MinDead);
  std::vector<RuleSettings> rules;
  // SIMC PI (Skogestad, 2003), with the closed-loop time constant tau_c equal to the dead time.
  const double tc = L;
  rules.push_back({"SIMC PI", {Band(T / (K * (tc + L))), std::min(T, 4 * (tc + L)), 0}});
  // AMIGO PI (Astrom and Hagglund, 2004).
  rules.push_back({"AMIGO PI",
                   {Band(0.15 / K + (0.35 - L * T / ((L + T) * (L + T))) * T / (K * L)),
                    0.35 * L + 13 * L * T * T / (T * T + 12 * L * T + 7 * L * L), 0}});
  // AMIGO PID (Astrom and Hagglund, 2006), ideal form.
  rules.push_back({"AMIGO PID",
                   {Band((0.2 + 0.45 * T / L) / K), (0.4 * L + 0.8 * T) / (L + 0.1 * T) * L,
                    0.5 * L * T / (0.3 * L + T)}});
  // Chien, Hrones and Reswick (1952), set-value response without overshoot.
  rules.push_back({"CHR PI", {Band(0.35 * T / (K * L)), 1.17 * T, 0}});
  rules.push_back({"CHR PID", {Band(0.6 * T / (K * L)), T, 0.5 * L}});
  return rules;
}

Suggestion AsRegisters(const std::string& rule, const PidSettings& settings) {
  Suggestion s;
  s.rule = rule;
  s.kp = std::clamp(static_cast<int>(std::lround(settings.band * 10)), 1, 32767);
  s.ki = std::clamp(static_cast<int>(std::lround(settings.ti)), 0, 65535);
  s.kd = std::clamp(static_cast<int>(std::lround(settings.td)), 0, 65535);
  s.settings = {s.kp / 10.0, static_cast<double>(s.ki), static_cast<double>(s.kd)};
  return s;
}

std::vector<Suggestion> SuggestSettings(const FopdtModel& process, double outputPercent,
                                        double stepDegrees) {
  std::vector<Suggestion> offered;
  // A cooling output lowers the PV; the controller turns its error round for it.
  FopdtModel acting = process;
  acting.gain = std::abs(process.gain);
  if (acting.gain == 0 || acting.tau <= 0 || stepDegrees == 0) return offered;
  for (const RuleSettings& r : AllRules(acting)) {
    Suggestion s = AsRegisters(r.rule, r.settings);
    // The test's own step, where the output may saturate, and a small one, where nothing hides
    // the loop's own overshoot.
    s.predicted = PredictSetValueStep(acting, s.settings, outputPercent, std::abs(stepDegrees));
    const StepResponse small = PredictSetValueStep(acting, s.settings, 50, SmallStepDegrees);
    s.predicted.overshootPct = std::max(s.predicted.overshootPct, small.overshootPct);
    if (s.predicted.overshootPct <= MaxOvershootPct) offered.push_back(s);
  }
  return offered;
}

}  // namespace vidava::tuning
