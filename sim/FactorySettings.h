#pragma once

#include "sim/RegisterBlock.h"

// What a controller holds when it leaves the factory, and which registers the two factory
// commands touch.
namespace vidava::sim {

// Settings and the manufacturer's calibration of a new controller.
RegisterBlock FactoryBlock();
// Registers that "load default settings" restores: the operator's settings, not calibration.
bool IsOperatorSetting(int reg);
// Registers that "clear calibration" zeroes.
bool IsCalibration(int reg);

}  // namespace vidava::sim
