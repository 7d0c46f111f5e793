#include "record/HeadlessRecorder.h"

#include <QTime>
#include <algorithm>
#include <ostream>
#include <utility>

#include "recording/ChartScale.h"
#include "serial/ISerialLink.h"
#include "ui/LineSettings.h"
#include "ui/LinkOpening.h"

namespace vidava::recorder {

HeadlessRecorder::HeadlessRecorder(ISerialLink& link, std::ostream& status, bool statusLines)
    : link_(link), status_(status), statusLines_(statusLines), engine_(link, *this) {
  link_.SetAutoOpen(false);
  link_.SetOnTrigger([this](ISerialLink*, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
    engine_.SerialLink1Trigger(Msg, TriggerHandle, Data);
  });
  QObject::connect(&timer_, &QTimer::timeout, [this] { Tick(); });
}

void HeadlessRecorder::Tick() {
  if (!engine_.Running()) return;
  if (busAway_ && !engine_.RecAwaitingReply() && std::chrono::steady_clock::now() >= reopenAt_)
    ReopenPort();
  ProbeDroppedSlots();
  // Nothing can be asked: the cycle is a line of gaps.
  if (!link_.Open() || engine_.FirstUsedSlot() == 0) return WriteGapLine();
  if (!engine_.RecAwaitingReply()) cycleClock_.CycleStarted();
  engine_.SampleTick();
}

void HeadlessRecorder::Start(const LineChoice& line, const Setup& setup) {
  recorded_ = {};
  for (int n = 1; n <= TraceSlots; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    recorded_[n] = i < setup.addresses.size() ? setup.addresses[i] : 0;
  }
  interval_ = setup.interval;
  rejoin_ = std::chrono::seconds(setup.rejoin);
  line_ = line;
  busAway_ = false;
  OpenLink(link_, line, engine_.Exchange());
  const std::array<int, TraceSlots> addresses = SlotsFromOne(recorded_);
  writer_.onNotice = [this](const std::string& notice) {
    status_ << "vidava-record: " << notice << std::endl;
  };
  try {
    writer_.Create({setup.out, setup.rotation, setup.force, addresses, setup.interval}, clock());
  } catch (const std::exception&) {
    link_.SetOpen(false);
    throw;
  }
  engine_.Start(recorded_);
  for (int n = 1; n <= TraceSlots; ++n) LearnUnit(n);
  timer_.start(setup.interval * 1000);
  slowNoted_ = false;
  cycleClock_.CycleStarted();
  engine_.SendSampleRequest();
}

void HeadlessRecorder::Finish() {
  engine_.Stop();
  timer_.stop();
  link_.SetOpen(false);
  writer_.FinishRecordFile();
}

void HeadlessRecorder::SampleRead(int slot, int pv, int sv) {
  if (busAway_) BusBack(slot);
  try {
    writer_.AppendSampleFields(slot, pv, sv);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  cycleText_[slot] = ValueText(pv) + "/" + ValueText(sv);
  cycleReadings_[slot] = {recorded_[slot], pv, sv, unit_[slot]};
}

void HeadlessRecorder::LearnUnit(int slot) {
  if (recorded_[slot] == 0) return;
  unitTries_[slot] = 0;
  engine_.AskStatusLamps(slot);
}

// A read that failed (a burst of noise, say) is tried at the next few cycles; a controller
// that lights no unit lamp is not asked again until it comes back.
void HeadlessRecorder::StatusLampsRead(int slot, std::optional<uint16_t> lamps) {
  constexpr int MaxUnitTries = 3;
  unitReadThisCycle_ = true;
  if (!lamps) {
    if (++unitTries_[slot] < MaxUnitTries) engine_.AskStatusLamps(slot);
    return;
  }
  unit_[slot] = UnitOfStatusLamps(*lamps);
  cycleReadings_[slot].unit = unit_[slot];
}

void HeadlessRecorder::CycleCompleted() {
  const QDateTime now = clock();
  try {
    writer_.WriteRecordLine(now);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  NoteSlowCycle();
  if (statusLines_) StatusLine();
  cycleText_ = {};
  std::vector<StationReading> readings;
  for (int n = 1; n <= TraceSlots; ++n) {
    if (recorded_[n] != 0)
      readings.push_back(
          {recorded_[n], cycleReadings_[n].pv, cycleReadings_[n].sv, cycleReadings_[n].unit});
  }
  cycleReadings_ = {};
  if (onCycle) onCycle(now, readings);
}

// Lines then come at a whole multiple of the interval, not at the header's sample time; each
// line's time stamp says when its cycle completed. A cycle that also read units is longer
// once, not for good.
void HeadlessRecorder::NoteSlowCycle() {
  const std::optional<double> took = cycleClock_.CycleCompleted();
  const bool readUnits = std::exchange(unitReadThisCycle_, false);
  if (slowNoted_ || readUnits || !took || *took <= interval_) return;
  slowNoted_ = true;
  status_ << "vidava-record: a cycle took " << CycleTimeText(*took) << ", longer than the "
          << interval_
          << " s interval, so lines come less often than the file's header says (each line's "
             "time stamp is right); a longer --interval or fewer stations keep to it"
          << std::endl;
}

// "15:04:05  #1 25.3/30.0  #2 24.8/30.0  #5 dropped": PV/SV of each station as recorded.
void HeadlessRecorder::StatusLine() {
  std::string line = QTime::currentTime().toString("HH:mm:ss").toStdString();
  for (int n = 1; n <= TraceSlots; ++n) {
    if (recorded_[n] == 0) continue;
    const std::string& text = cycleText_[n];
    line += "  #" + std::to_string(recorded_[n]) + " " +
            (engine_.Addresses()[n] == 0 ? "dropped"
             : text.empty()              ? "-"
                                         : text);
  }
  status_ << line << std::endl;
}

namespace {

const char* FailureText(SamplingEngine::Failure failure) {
  switch (failure) {
    case SamplingEngine::Failure::Noise:
      return "only noise or other stations' lines came";
    case SamplingEngine::Failure::BadReply:
      return "its replies had a bad checksum or the wrong form";
    case SamplingEngine::Failure::Silent:
      break;
  }
  return "no reply came";
}

}  // namespace

void HeadlessRecorder::SlotDropped(int slot) {
  status_ << "vidava-record: station " << recorded_[slot] << " stopped answering ("
          << FailureText(engine_.LastFailure()) << " " << MaxSlotFailures + 1
          << " times in a row); recording goes on without it" << std::endl;
  if (onStationState) onStationState(recorded_[slot], true);
  nextProbe_[slot] = std::chrono::steady_clock::now() + rejoin_;
}

// An unattended recording should not lose the rest of the night to a short glitch. While the
// whole bus is away one station is asked each cycle, in turn, so the cycle keeps its time.
void HeadlessRecorder::ProbeDroppedSlots() {
  if (rejoin_.count() == 0) return;
  if (busAway_ && !AnyStationInUse()) {
    for (int tried = 0; tried < TraceSlots; ++tried) {
      const int n = nextAwayProbe_;
      nextAwayProbe_ = n % TraceSlots + 1;
      if (recorded_[n] == 0) continue;
      engine_.ProbeSlot(n, recorded_[n]);
      return;
    }
  }
  const auto now = std::chrono::steady_clock::now();
  for (int n = 1; n <= TraceSlots; ++n) {
    if (recorded_[n] == 0 || engine_.Addresses()[n] != 0 || nextProbe_[n] > now) continue;
    engine_.ProbeSlot(n, recorded_[n]);
    nextProbe_[n] = now + rejoin_;
  }
}

void HeadlessRecorder::SlotRejoined(int slot) {
  LearnUnit(slot);
  if (busAway_)
    BusBack(slot);
  else
    status_ << "vidava-record: station " << recorded_[slot] << " answers again" << std::endl;
  if (onStationState) onStationState(recorded_[slot], false);
}

bool HeadlessRecorder::AnyStationInUse() const {
  return std::any_of(engine_.Addresses().begin() + 1, engine_.Addresses().end(),
                     [](int address) { return address != 0; });
}

void HeadlessRecorder::NothingLeft() {
  // A port that hung up says why (a device server that closed the connection, say).
  const std::string hangUp = link_.HangUpReason();
  const std::string why = hangUp.empty() ? "" : " (" + hangUp + ")";
  if (rejoin_.count() == 0)
    return Fail("no station answers any more" + why +
                "; the record file is finished (check the line and the stations; a service "
                "restarts vidava-record by itself, by hand start it again, and --rejoin keeps "
                "a recording going through an outage)");
  BusAway("no station answers" + why);
  // The cycle that lost the last station still gets its line.
  WriteGapLine();
}

void HeadlessRecorder::LinkFailed(const std::string& reason) {
  if (rejoin_.count() == 0) return Fail("the serial port failed: " + reason);
  BusAway("the serial port failed: " + reason);
  link_.SetOpen(false);
  WriteGapLine();
}

void HeadlessRecorder::BusAway(const std::string& reason) {
  if (busAway_) return;
  status_ << "vidava-record: " << reason
          << "; the recording goes on with gap lines, opens the port again and asks the "
             "stations each cycle until the bus is back"
          << std::endl;
  busAway_ = true;
  reopenAt_ = std::chrono::steady_clock::now();
  reopenPause_ = std::chrono::seconds(1);
}

// Whatever is still dropped is asked at the next cycle, not a whole rejoin period later.
void HeadlessRecorder::BusBack(int slot) {
  busAway_ = false;
  status_ << "vidava-record: the bus is back (station " << recorded_[slot]
          << " answers); every station is read again" << std::endl;
  for (int n = 1; n <= TraceSlots; ++n) {
    nextProbe_[n] = {};
    LearnUnit(n);
  }
}

// A port that hung up or disappeared (an adapter unplugged, a device server restarted) only
// works again when opened anew. Local devices open at once; each attempt is one per cycle at
// most, with pauses that double up to the rejoin period.
void HeadlessRecorder::ReopenPort() {
  link_.SetOpen(false);
  try {
    OpenLink(link_, line_, engine_.Exchange());
  } catch (const SerialError&) {
    // Still away; the next attempt follows after the pause.
  }
  reopenAt_ = std::chrono::steady_clock::now() + reopenPause_;
  reopenPause_ = std::min(reopenPause_ * 2, std::max(rejoin_, std::chrono::seconds(1)));
}

// Also ends a cycle cut short, so the next one starts at the first slot.
void HeadlessRecorder::WriteGapLine() {
  engine_.RestartCycle();
  cycleClock_.CycleStarted();
  CycleCompleted();
}

void HeadlessRecorder::Fail(const std::string& reason) {
  status_ << "vidava-record: " << reason << std::endl;
  try {
    Finish();
  } catch (const std::exception& error) {
    status_ << "vidava-record: " << error.what() << std::endl;
  }
  if (onEnded) onEnded(1);
}

}  // namespace vidava::recorder
