// The tuning rules against the simulator's own auto-tune: for a few processes, the step test
// is run on the simulator's station (its process and PID code, on the model clock in-process),
// the model fitted and each offered rule's settings written; then a set-value step of 20
// degrees is measured with the loop analysis, beside the same step after the station's relay
// auto-tune (the classic ultimate-gain rule). Also times the fit of a step test.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "protocol/RegisterMap.h"
#include "sim/Station.h"
#include "tuning/Fopdt.h"
#include "tuning/Steadiness.h"
#include "tuning/StepAnalysis.h"
#include "tuning/TuningRules.h"

namespace {

using namespace vidava;

struct Process {
  const char* name;
  double gain, tau, dead;
};

constexpr Process Processes[] = {
    {"lag 120 s, dead 0 (the default)", 5, 120, 0},
    {"lag 120 s, dead 10 s", 2, 120, 10},
    {"lag 60 s, dead 20 s", 1, 60, 20},
    {"lag 30 s, dead 30 s", 0.5, 30, 30},
};
constexpr int From = 20, To = 60, SvStep = 200;  // percent; tenths

int PV(const sim::Station& s) {
  return static_cast<int16_t>(s.Peek(reg::PV));
}

// Steady in MANUAL at From percent. The step test reads a noisy PV; the set-value steps are
// judged without noise, which would otherwise count as overshoot.
sim::Station SteadyStation(const Process& p, double noise = 0) {
  sim::StationConfig config{1,
                            NewFirmware,
                            static_cast<int>(250 + p.gain * From * 10),
                            {{reg::ControlMethod, 2}, {reg::ManualOutput, From}}};
  config.process = {p.gain, p.tau, p.dead, noise, 25};
  sim::Station station(config);
  station.Step(5 * p.tau + p.dead);
  return station;
}

// The step test as vidava-tune runs it, one reading a second.
std::vector<tuning::StepSample> StepTest(const Process& p) {
  sim::Station s = SteadyStation(p, 0.1);
  std::vector<tuning::StepSample> samples;
  for (int t = 0; t < 20; ++t, s.Step(1))
    samples.push_back({double(t), double(From), PV(s) / 10.0});
  s.Write(reg::ManualOutput, To);
  std::vector<double> phase;
  for (int t = 20; t < 20 + 3600; ++t, s.Step(1)) {
    phase.push_back(PV(s) / 10.0);
    samples.push_back({double(t), double(To), phase.back()});
    if (tuning::IsSteady(phase) && tuning::HasAnswered(phase)) break;
  }
  return samples;
}

struct Result {
  double overshootPct = 0;
  std::optional<double> settling;
};

// A set-value step of SvStep from the steady loop on the station's PID settings.
Result SetValueStep(sim::Station& s) {
  s.Write(reg::SV, static_cast<uint16_t>(PV(s)));
  s.Step(3000);  // steady at SV
  const int sv = static_cast<int16_t>(s.Peek(reg::SV));
  std::vector<int> pv{PV(s)}, svs{sv};
  s.Write(reg::SV, static_cast<uint16_t>(sv + SvStep));
  for (int t = 0; t < 3000; ++t) {
    s.Step(1);
    pv.push_back(PV(s));
    svs.push_back(sv + SvStep);
  }
  const tuning::StepMetrics m = tuning::AnalyseSteps(pv, svs, 1).front();
  return {m.overshootPct, m.settling};
}

Result WithSettings(const Process& p, int kp, int ki, int kd) {
  sim::Station s = SteadyStation(p);
  s.Write(reg::KP, static_cast<uint16_t>(kp));
  s.Write(reg::KI, static_cast<uint16_t>(ki));
  s.Write(reg::KD, static_cast<uint16_t>(kd));
  s.Write(reg::ControlMethod, 0);
  return SetValueStep(s);
}

// The station's own relay auto-tune around the steady PV, then the same step.
Result AutoTuned(const Process& p, int& kp, int& ki, int& kd) {
  sim::Station s = SteadyStation(p);
  s.Write(reg::SV, static_cast<uint16_t>(PV(s)));
  s.Write(reg::ControlMethod, 0);
  s.Write(reg::AutoTuning, 1);
  for (int t = 0; t < 7200 && s.Peek(reg::AutoTuning) != 0; ++t) s.Step(1);
  kp = s.Peek(reg::KP), ki = s.Peek(reg::KI), kd = s.Peek(reg::KD);
  return SetValueStep(s);
}

void Row(const std::string& rule, int kp, int ki, int kd, const Result& r) {
  const std::string settling = r.settling ? std::to_string(std::lround(*r.settling)) : "none";
  std::printf("  %-22s KP %5d KI %4d KD %4d   overshoot %5.1f %%   settling %5s s\n", rule.c_str(),
              kp, ki, kd, r.overshootPct, settling.c_str());
}

void PrintTable() {
  std::printf(
      "Set-value step of %.1f degrees on the simulator's PID (settling into 2 %%/0.5 deg)\n",
      SvStep / 10.0);
  for (const Process& p : Processes) {
    const tuning::FopdtModel m = tuning::FitFopdt(StepTest(p));
    std::printf("\n%s: gain %.2f, fitted gain %.2f, tau %.1f s, dead %.1f s\n", p.name, p.gain,
                m.gain, m.tau, m.dead);
    for (const tuning::Suggestion& s : tuning::SuggestSettings(m, From, m.gain * (To - From)))
      Row(s.rule, s.kp, s.ki, s.kd, WithSettings(p, s.kp, s.ki, s.kd));
    int kp = 0, ki = 0, kd = 0;
    const Result relay = AutoTuned(p, kp, ki, kd);
    Row("relay auto-tune (ZN)", kp, ki, kd, relay);
  }
  std::printf("\n");
}

void FitOfAStepTest(benchmark::State& state) {
  const std::vector<tuning::StepSample> samples = StepTest(Processes[2]);
  for (auto _ : state) benchmark::DoNotOptimize(tuning::FitFopdt(samples));
  state.counters["samples"] = static_cast<double>(samples.size());
}
BENCHMARK(FitOfAStepTest)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  PrintTable();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
}
