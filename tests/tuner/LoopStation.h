#pragma once

#include "protocol/RegisterMap.h"
#include "sim/Station.h"

namespace vidava::testing {

// A station whose PID loop holds its process steady at 65.0 degrees with 20 % output: gain
// 2 degrees per percent, 30 s lag, 4 s dead time, writes allowed.
inline constexpr int LoopKP = 555, LoopKI = 77, LoopKD = 2;
inline sim::StationConfig LoopStation() {
  sim::StationConfig config{1,
                            NewFirmware,
                            650,
                            {{reg::ControlMethod, 0},
                             {reg::ManualOutput, 20},
                             {reg::SV, 650},
                             {reg::KP, LoopKP},
                             {reg::KI, LoopKI},
                             {reg::KD, LoopKD},
                             {reg::ComWrite, 1}}};
  config.process = {2, 30, 4, 0, 25};
  return config;
}

}  // namespace vidava::testing
