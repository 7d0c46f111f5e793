#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "sim/Alarms.h"
#include "sim/AutoTune.h"
#include "sim/Control.h"
#include "sim/LineSetting.h"
#include "sim/ParameterMemory.h"
#include "sim/RegisterBlock.h"
#include "sim/Thermal.h"

// One controller on the bus: its register block with the access rules of the register map,
// write permission, the unlock and factory commands, the parameter memory and its read-out,
// and the process it controls.
namespace vidava::sim {

struct StationConfig {
  int address = 1;
  int firmware = NewFirmware;
  int startPV = 250;  // tenths
  // Register words that differ from the factory settings (register, word).
  std::vector<std::pair<int, int>> settings;
  ProcessParameters process{};
  // The baud rate and framing it answers at; any when left out.
  StationLine line{};
};

struct ReadResult {
  int exception = 0;  // 0: the words are valid
  std::vector<uint16_t> words;
};

// The service value as the word that unlocks and runs the factory commands.
uint16_t ServiceWord();

class Station {
 public:
  // The unlock lasts until a write to a register outside the unlocked group, or until this
  // long (model clock) passes without any access to that group.
  static constexpr double UnlockSeconds = 10;
  // Auto-tuning that has not measured two steady oscillations by then gives up, leaving
  // KP, KI and KD as they were.
  static constexpr double AutoTuneLimitSeconds = 7200;

  explicit Station(const StationConfig& config);

  int Address() const { return address_; }
  int Firmware() const { return firmware_; }
  bool Unlocked() const { return unlocked_; }

  ReadResult Read(int reg, int count);
  // 0, or the exception code of the refusal.
  int Write(int reg, uint16_t value);
  // Advances the model clock: the process, the alarms, the tuning and the unlock time.
  void Step(double seconds);
  // While set, 471D reports settings changed on the controller's own keys, so a master
  // keeps re-reading them.
  void SetEditedOnKeys(bool edited) { editedOnKeys_ = edited; }
  // The word a read would return, without access checks and without side effects.
  uint16_t Peek(int reg) const;

 private:
  bool Has(int reg) const;
  int CheckRead(int reg, int count) const;
  int CheckWrite(int reg, uint16_t value) const;
  void Apply(int reg, uint16_t value);
  uint16_t NextMemoryByte();
  void TouchUnlocked();
  ControlInputs Inputs() const;
  double NextOutput(double dt, const ControlInputs& in);
  void StopTuning();
  bool OutputLampOn() const;
  RegisterBlock View() const;

  int address_;
  int firmware_;
  RegisterBlock block_;
  MemoryImage memory_ = ErasedMemory();
  ThermalModel process_;
  Controller control_;
  std::optional<RelayTuner> tuner_;
  AlarmChannel alarm1_, alarm2_;
  bool alarm1On_ = false, alarm2On_ = false;
  bool unlocked_ = false;
  double unlockLeft_ = 0;
  int readoutIndex_ = 0;
  double tuningLeft_ = 0;
  double clock_ = 0;
  bool editedOnKeys_ = false;
};

}  // namespace vidava::sim
