#pragma once

#include <QDateTime>
#include <QTimer>
#include <chrono>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

#include "record/MqttMessages.h"
#include "record/RotatingRecordFile.h"
#include "recording/CycleClock.h"
#include "recording/SamplingEngine.h"
#include "recording/TemperatureUnit.h"
#include "recording/TraceSlots.h"
#include "ui/LineSettings.h"

namespace vidava {
class ISerialLink;
}  // namespace vidava

namespace vidava::recorder {

// A recording without a window, for vidava-record: the Recorder's sampling engine on a serial
// link, every completed cycle written to a record file at once. Runs in the Qt event loop of
// the thread that starts it.
class HeadlessRecorder : private SamplingEngine::Listener {
 public:
  struct Setup {
    std::vector<int> addresses;  // slots 1.. in order
    int interval = 1;            // seconds
    std::string out;             // may hold time fields; see RotatingRecordFile
    Rotation rotation = Rotation::None;
    bool force = false;  // replace an existing record file
    // A dropped station is asked again this often in its slot's place; 0: never, and the
    // recording ends when no station is left or the port fails. Otherwise an outage of the
    // whole bus is recorded as gap lines until it answers again.
    int rejoin = 0;  // seconds
  };

  // status receives one line per cycle (values read, stations dropped) when statusLines is
  // set, and a line for each station dropped in any case.
  HeadlessRecorder(ISerialLink& link, std::ostream& status, bool statusLines);

  // Opens the port and creates the file, then asks at once and every interval. Throws
  // SerialError when the port cannot be opened, std::runtime_error when the file fails.
  void Start(const LineChoice& line, const Setup& setup);
  // Stops asking, writes "End" and closes the file and the port. Throws std::runtime_error
  // when the file cannot be written.
  void Finish();

  // Called once when the recording ends by itself (exit code: 1, the file failed, or without
  // rejoin every station stopped answering or the serial port failed).
  std::function<void(int)> onEnded;
  // Each completed cycle after its line is written, every recorded station in slot order.
  std::function<void(const QDateTime&, const std::vector<StationReading>&)> onCycle;
  // A station dropped (lost) or, asked again, answering again.
  std::function<void(int address, bool lost)> onStationState;
  // Local time for the time stamps and the files' periods.
  std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };

 private:
  void SampleRead(int slot, int pv, int sv) override;
  void CycleCompleted() override;
  void SlotDropped(int slot) override;
  void NothingLeft() override;
  void ControllerLost() override {}
  void LinkFailed(const std::string& reason) override;
  void SlotRejoined(int slot) override;
  void StatusLampsRead(int slot, std::optional<uint16_t> lamps) override;
  // Its unit is read after its next good reply: at the start, after a rejoin, when the bus is
  // back (a controller may have been changed or set up anew meanwhile).
  void LearnUnit(int slot);
  void Tick();
  void ProbeDroppedSlots();
  // The bus went away (no station answers, the port failed): said once, then a gap line each
  // cycle while the port is reopened with growing pauses and the stations are asked in turn.
  void BusAway(const std::string& reason);
  void BusBack(int slot);
  void ReopenPort();
  void WriteGapLine();
  bool AnyStationInUse() const;
  void Fail(const std::string& reason);
  void StatusLine();
  void NoteSlowCycle();

  ISerialLink& link_;
  std::ostream& status_;
  bool statusLines_;
  SamplingEngine engine_;
  int interval_ = 1;  // seconds
  RotatingRecordFile writer_;
  QTimer timer_;
  PerTrace<std::string> cycleText_;  // each slot's values of the cycle in progress
  PerTrace<StationReading> cycleReadings_;
  PerTrace<int> recorded_{};  // the stations as started, for naming the dropped ones
  PerTrace<std::optional<TemperatureUnit>> unit_{};
  PerTrace<int> unitTries_{};  // failed reads of the unit since it was last asked for
  bool unitReadThisCycle_ = false;
  std::chrono::seconds rejoin_{0};
  CycleClock cycleClock_;
  bool slowNoted_ = false;  // cycles longer than the interval are reported once
  // When each dropped slot's station is asked again.
  PerTrace<std::chrono::steady_clock::time_point> nextProbe_{};
  LineChoice line_;        // for opening the port again
  bool busAway_ = false;   // no station in use answers, or the port failed
  int nextAwayProbe_ = 1;  // the slot asked next while the bus is away
  std::chrono::steady_clock::time_point reopenAt_{};
  std::chrono::seconds reopenPause_{1};
};

}  // namespace vidava::recorder
