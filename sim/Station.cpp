#include "sim/Station.h"

#include <algorithm>
#include <cmath>

#include "protocol/Frame.h"
#include "sim/FactorySettings.h"
#include "sim/ValueLists.h"

namespace vidava::sim {

uint16_t ServiceWord() {
  return static_cast<uint16_t>(HexPairValue(ServiceValue[0], ServiceValue[1]) << 8 |
                               HexPairValue(ServiceValue[2], ServiceValue[3]));
}

namespace {

// Output type code of the analogue current output ("Current").
constexpr int CurrentOutput = 2;

bool IsServiceCommand(int r) {
  return r == reg::Firmware || r == reg::LoadDefaults || r == reg::ClearCalibration;
}

}  // namespace

Station::Station(const StationConfig& config)
    : address_(config.address),
      firmware_(config.firmware),
      block_(FactoryBlock()),
      // Seeded by the address: the same run gives the same noise.
      process_(config.startPV, config.process, static_cast<unsigned>(config.address)) {
  for (const auto& [r, value] : config.settings) {
    if (RegisterBlock::InBlock(r)) block_.Set(r, value);
  }
  Step(0);
}

bool Station::Has(int r) const {
  if (r == reg::AutoTuning) return IsNewFirmware(firmware_);
  return FindRegister(r) != nullptr;
}

// A range with a register the controller does not have (or cannot read) is refused as a
// whole before the lock is considered.
int Station::CheckRead(int r, int count) const {
  if (count < 1) return exception::IllegalData;
  for (int at = r; at < r + count; ++at) {
    if (!Has(at) || !IsReadable(at)) return exception::IllegalAddress;
  }
  for (int at = r; at < r + count; ++at) {
    if (NeedsUnlock(at) && !unlocked_) return exception::IllegalCommand;
  }
  return 0;
}

int Station::CheckWrite(int r, uint16_t value) const {
  // The control bits read as status, but a parameter download writes them back.
  if (!Has(r) || (!IsWritable(r) && r != reg::ControlBits)) return exception::IllegalAddress;
  const bool switchesWritingOn = r == reg::ComWrite && value != 0;
  if (block_.Get(reg::ComWrite) == 0 && !switchesWritingOn) return exception::IllegalCommand;
  if (NeedsUnlock(r) && !unlocked_) return exception::IllegalCommand;
  if (IsServiceCommand(r)) return value == ServiceWord() ? 0 : exception::IllegalData;
  const size_t codes = CodeCount(r);
  if (codes != 0 && value >= codes) return exception::IllegalData;
  return 0;
}

ReadResult Station::Read(int r, int count) {
  if (const int code = CheckRead(r, count)) return {code, {}};
  ReadResult result;
  for (int i = 0; i < count; ++i) {
    const int at = r + i;
    result.words.push_back(at == reg::MemoryReadOut ? NextMemoryByte() : Peek(at));
    if (NeedsUnlock(at)) TouchUnlocked();
  }
  return result;
}

int Station::Write(int r, uint16_t value) {
  if (const int code = CheckWrite(r, value)) return code;
  if (NeedsUnlock(r)) {
    TouchUnlocked();
  } else if (r != reg::Firmware) {
    unlocked_ = false;
  }
  Apply(r, value);
  return 0;
}

void Station::Apply(int r, uint16_t value) {
  switch (r) {
    case reg::Firmware:  // the unlock; the read-out starts again at the first byte
      unlocked_ = true;
      readoutIndex_ = 0;
      TouchUnlocked();
      return;
    case reg::LoadDefaults: {
      const RegisterBlock factory = FactoryBlock();
      for (int at = reg::First; at <= reg::Last; ++at) {
        if (IsOperatorSetting(at)) block_.Set(at, factory.Get(at));
      }
      StopTuning();
      return;
    }
    case reg::ClearCalibration:
      for (int at = reg::First; at <= reg::Last; ++at) {
        if (IsCalibration(at)) block_.Set(at, 0);
      }
      return;
    case reg::ControlBits:
      block_.Set(reg::ComWrite, value & bits::WriteAllowed ? 1 : 0);
      Apply(reg::RunStop, value & bits::Running ? 1 : 0);
      block_.Set(reg::HeatCool, value & bits::Cooling ? 1 : 0);
      block_.Set(reg::Unit, value & bits::UnitC470F ? 1 : 0);
      return;
    case reg::RunStop:
      if (value != 0 && block_.Get(reg::RunStop) == 0) {
        alarm1_.Rearm();
        alarm2_.Rearm();
      }
      break;
    case reg::AutoTuning:
      if (value == 0) {
        StopTuning();
      } else if (!tuner_) {
        tuner_.emplace();
        tuningLeft_ = AutoTuneLimitSeconds;
      }
      break;
    default:
      break;
  }
  block_.Set(r, value);
}

void Station::TouchUnlocked() {
  unlockLeft_ = UnlockSeconds;
}

uint16_t Station::NextMemoryByte() {
  memory_ = MirrorRegisters(View(), IsNewFirmware(firmware_), memory_);
  const int index = readoutIndex_;
  readoutIndex_ = (readoutIndex_ + 1) % 256;
  return static_cast<uint16_t>(index << 8 | memory_[static_cast<size_t>(index)]);
}

ControlInputs Station::Inputs() const {
  ControlInputs in;
  in.running = block_.Get(reg::RunStop) != 0;
  in.cooling = block_.Get(reg::HeatCool) != 0;
  in.method = static_cast<Method>(block_.Get(reg::ControlMethod));
  in.sv = block_.Signed(reg::SV);
  in.hysteresis = block_.Signed(reg::Hyst);
  in.manualOutput = block_.Get(reg::ManualOutput);
  in.band = block_.Get(reg::KP);
  in.integral = block_.Get(reg::KI);
  in.derivative = block_.Get(reg::KD);
  in.pdOffset = block_.Get(reg::PDOffset);
  return in;
}

void Station::StopTuning() {
  tuner_.reset();
  tuningLeft_ = 0;
  block_.Set(reg::AutoTuning, 0);
}

// While auto-tuning runs (and the controller runs) its relay drives the output; once it has
// its result, the settings are written and PID takes over from the output it left.
double Station::NextOutput(double dt, const ControlInputs& in) {
  if (!tuner_ || !in.running) return control_.Output(dt, in, process_.PV());
  const double pv = process_.PV();
  const double output = tuner_->Output(in.cooling ? pv - in.sv : in.sv - pv, clock_);
  control_.Hold(output);
  if (const std::optional<PidWords> result = tuner_->Result()) {
    block_.Set(reg::KP, result->band);
    block_.Set(reg::KI, result->integral);
    block_.Set(reg::KD, result->derivative);
    StopTuning();
  } else if ((tuningLeft_ -= dt) <= 0) {
    StopTuning();
  }
  return output;
}

void Station::Step(double seconds) {
  // Small steps keep the on-off loops from skipping over their bands.
  constexpr double MaxStep = 0.25;
  double left = seconds;
  do {
    const ControlInputs in = Inputs();
    const double dt = std::min(left, MaxStep);
    const double output = NextOutput(dt, in);
    process_.Step(dt, output, in.cooling);
    clock_ += dt;
    left -= dt;
  } while (left > 0);
  if (unlocked_ && (unlockLeft_ -= seconds) <= 0) unlocked_ = false;

  const int pv = static_cast<int16_t>(Peek(reg::PV));
  const int sv = block_.Signed(reg::SV);
  alarm1On_ = alarm1_.Update(
      {block_.Get(reg::Alarm1Mode), block_.Signed(reg::AL1H), block_.Signed(reg::AL1L)}, pv, sv);
  alarm2On_ = alarm2_.Update(
      {block_.Get(reg::Alarm2Mode), block_.Signed(reg::AL2H), block_.Signed(reg::AL2L)}, pv, sv);
}

// Relay and voltage outputs are time-proportional: on for the output's share of each control
// period. A current output is on whenever it is above zero.
bool Station::OutputLampOn() const {
  const double out = control_.Last();
  if (block_.Get(reg::OutputType) == CurrentOutput) return out > 0;
  const double period = std::max<int>(block_.Get(reg::CtrlPeriod), 1);
  return std::fmod(clock_, period) < out / 100 * period;
}

uint16_t Station::Peek(int r) const {
  const bool unitC = block_.Get(reg::Unit) != 0;
  switch (r) {
    case reg::PV:
      return static_cast<uint16_t>(std::lround(process_.PV()) + block_.Signed(reg::PVOffset));
    case reg::ControlBits:
      return static_cast<uint16_t>((block_.Get(reg::ComWrite) ? bits::WriteAllowed : 0) |
                                   (block_.Get(reg::RunStop) ? bits::Running : 0) |
                                   (block_.Get(reg::HeatCool) ? bits::Cooling : 0) |
                                   (unitC ? bits::UnitC470F : 0));
    case reg::Firmware:
      return static_cast<uint16_t>(firmware_);
    case reg::StatusLamps:
      return static_cast<uint16_t>((tuner_ ? bits::AutoTuning : 0) |
                                   (OutputLampOn() ? bits::Output : 0) |
                                   (alarm1On_ ? bits::Alarm1 : 0) | (alarm2On_ ? bits::Alarm2 : 0) |
                                   (unitC ? bits::UnitC : bits::UnitF));
    case reg::Status:
      return editedOnKeys_ ? 0 : bits::ParametersCurrent;
    case reg::OutputLevel: {
      // Old firmware reports percent times the control period; the reader divides it out.
      // A long period saturates the word rather than wrapping to a small output.
      const long percent = std::lround(control_.Last());
      return static_cast<uint16_t>(IsNewFirmware(firmware_)
                                       ? percent
                                       : std::min(percent * block_.Get(reg::CtrlPeriod), 0xFFFFL));
    }
    default:
      return RegisterBlock::InBlock(r) ? block_.Get(r) : 0;
  }
}

RegisterBlock Station::View() const {
  RegisterBlock view = block_;
  view.Set(reg::ControlBits, Peek(reg::ControlBits));
  return view;
}

}  // namespace vidava::sim
