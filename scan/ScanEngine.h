#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "scan/ScanReply.h"
#include "scan/ScanResult.h"
#include "serial/LineExchange.h"
#include "ui/LineSettings.h"

namespace vidava {
class ISerialLink;
}  // namespace vidava

// The bus scan without a window: asks each address for its firmware word, and each address
// that answers for its input type and PV, at one line setting after another. Only reads: a
// scan never writes to a controller. The settings dialog and vidava-scan drive it from the
// port's events and learn its results through a Listener.
namespace vidava::scan {

class ScanEngine {
 public:
  class Listener {
   public:
    virtual ~Listener() = default;
    // One more address is done (asked, or skipped as found already) of total.
    virtual void Progress(int done, int total) = 0;
    virtual void ControllerFound(const FoundController& found) = 0;
    // Something came back from address that is no readable reply.
    virtual void AddressUnreadable(int address, const LineChoice& line) = 0;
    // Every address has been asked at every setting.
    virtual void ScanFinished() = 0;
    // A request could not be sent: the scan has stopped.
    virtual void LinkFailed(const std::string& reason) = 0;
  };

  ScanEngine(ISerialLink& link, Listener& listener);

  // The link is open at settings.front() with the exchange's timer created. Each address is
  // asked at the settings in order; one found at a setting is not asked at the later ones.
  void Start(const std::vector<int>& addresses, const std::vector<LineChoice>& settings);
  // The port's event: characters available, or the reply time-out expired.
  void SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  // Ends the scan at once; nothing more is sent. The caller closes the port.
  void Stop();

  bool Running() const { return running_; }
  const std::vector<FoundController>& Found() const { return found_; }
  // Addresses that answered unreadably at every setting they were asked at, in address order.
  std::vector<int> Unreadable() const;

  // The engine's own exchange on the line; the port's opening creates its timer.
  LineExchange& Exchange() { return exchange_; }

 private:
  // The registers read from one address, in order; the first tells whether anyone is there.
  enum class Step { Firmware, InputType, PV };

  void AskCurrent();
  void Advance();
  void Take(const Classified& answer);
  bool IsFound(int address) const;
  void UseSetting();
  void Send(int reg);

  ISerialLink& link_;
  Listener& listener_;
  LineExchange exchange_;
  std::vector<int> addresses_;
  std::vector<LineChoice> settings_;
  size_t setting_ = 0;
  size_t next_ = 0;  // index into addresses_
  Step step_ = Step::Firmware;
  FoundController asking_;
  std::vector<FoundController> found_;
  std::vector<int> unreadable_;
  bool running_ = false;
  int done_ = 0;
};

}  // namespace vidava::scan
