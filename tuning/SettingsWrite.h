#pragma once

#include <QElapsedTimer>
#include <string>
#include <vector>

#include "tuning/StationLink.h"

namespace vidava {
class ISerialLink;
}  // namespace vidava

namespace vidava::tuning {

// Writes a set of registers that belong together (KP, KI and KD) one after the other, each
// checked by its echo. A refusal or an echo that differs stops it, and the registers already
// changed get their former values back: a controller is not left with half a tuning.
class SettingsWrite {
 public:
  struct Item {
    int reg = 0;
    std::string name;  // for the user: "KP"
    int value = 0;     // register word
    int former = 0;    // what the controller held, put back on a failure
  };

  struct Outcome {
    bool done = false;
    std::string reason;    // for the user, when not done
    bool restored = true;  // after a failure: every changed register holds its former value
  };

  class Listener {
   public:
    virtual ~Listener() = default;
    virtual void Ended(const Outcome& outcome) = 0;
  };

  SettingsWrite(ISerialLink& link, Listener& listener);

  void Start(int address, const std::vector<Item>& items);
  void SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  LineExchange& Exchange() { return line_.Exchange(); }
  bool Running() const { return running_; }

 private:
  void WriteNext();
  void Failed(StationLink::Failure failure, const std::string& reason);
  void RestoreNext();
  void End();

  Listener& listener_;
  QElapsedTimer clock_;
  StationLink line_;
  std::vector<Item> items_;
  size_t next_ = 0;     // the item being written
  size_t changed_ = 0;  // items that may hold a new value
  bool running_ = false;
  bool restoring_ = false;
  Outcome outcome_;
};

}  // namespace vidava::tuning
