/*
 * Runs a recording without a window. The engine drives the serial link and calls back SampleRead
 * for each slot's values and CycleCompleted at the end of each cycle. These feed a
 * RotatingRecordFile, optional status lines and onCycle. A QTimer calls SampleTick only while the
 * state says Recording, and Start sends the first request at once. Every failure goes through
 * Fail, which finishes the recording and reports 1 through onEnded. recorded_ keeps the addresses
 * chosen at start, while state_.TraceAddress loses a dropped slot.
 */
#include "recorder/HeadlessRecorder.h"

#include <QTime>
#include <ostream>

#include "recorder/ChartScale.h"
#include "serial/ISerialLink.h"
#include "ui/LineSettings.h"
#include "ui/LinkOpening.h"

namespace vidava::recorder {

HeadlessRecorder::HeadlessRecorder(ISerialLink& link, std::ostream& status, bool statusLines)
    : link_(link), status_(status), statusLines_(statusLines), engine_(state_, link, *this) {
  // The link is opened in Start through OpenLink and closed in Finish, never on its own.
  link_.SetAutoOpen(false);
  link_.SetOnTrigger([this](ISerialLink*, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data) {
    engine_.SerialLink1Trigger(Msg, TriggerHandle, Data);
  });
  QObject::connect(&timer_, &QTimer::timeout, [this] {
    if (state_.Recording()) engine_.SampleTick();
  });
}

void HeadlessRecorder::Start(const LineChoice& line, const Setup& setup) {
  for (int n = 1; n <= TraceSlots; ++n) {
    const size_t i = static_cast<size_t>(n - 1);
    // Slots count from 1; slots beyond the given addresses get 0, meaning unused. With {3, 5},
    // slots 1 and 2 are stations 3 and 5 and the rest are 0.
    state_.TraceAddress[n] = i < setup.addresses.size() ? setup.addresses[i] : 0;
  }
  recorded_ = state_.TraceAddress;
  state_.SampleSeconds = setup.interval;
  OpenLink(link_, line, state_.RecTimeoutTicks, state_.RecTimeoutTrigger);
  std::array<int, TraceSlots> addresses{};
  for (int n = 1; n <= TraceSlots; ++n) addresses[n - 1] = state_.TraceAddress[n];
  writer_.onNotice = [this](const std::string& notice) {
    status_ << "vidava-record: " << notice << std::endl;
  };
  try {
    // The file is made before the mode turns to Recording and before the timer starts, so a
    // failure leaves nothing running: the link is closed and the error passed on.
    writer_.Create({setup.out, setup.rotation, setup.force, addresses, setup.interval}, clock());
  } catch (const std::exception&) {
    link_.SetOpen(false);
    throw;
  }
  state_.Mode = RecorderMode::Recording;
  state_.RecSlot = static_cast<uint16_t>(engine_.FirstUsedSlot());
  // The interval is in seconds; QTimer takes milliseconds.
  timer_.start(setup.interval * 1000);
  // The first cycle starts now rather than one interval later.
  engine_.SendSampleRequest();
}

void HeadlessRecorder::Finish() {
  state_.Mode = RecorderMode::RecorderIdle;
  timer_.stop();
  link_.SetOpen(false);
  // The file is finished after the timer stops, so no cycle can write after its end.
  writer_.FinishRecordFile();
}

void HeadlessRecorder::SampleRead(int slot, int pv, int sv) {
  try {
    writer_.AppendSampleFields(slot, pv, sv);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  // Kept by slot until the cycle ends, then reset, so a slot that gave nothing this cycle shows
  // "-".
  cycleText_[slot] = ValueText(pv) + "/" + ValueText(sv);
  cycleReadings_[slot] = {recorded_[slot], pv, sv};
}

void HeadlessRecorder::CycleCompleted() {
  const QDateTime now = clock();
  try {
    writer_.WriteRecordLine(now);
  } catch (const std::exception& error) {
    return Fail(error.what());
  }
  if (statusLines_) StatusLine();
  cycleText_ = {};
  std::vector<StationReading> readings;
  for (int n = 1; n <= TraceSlots; ++n) {
    if (recorded_[n] != 0)
      readings.push_back({recorded_[n], cycleReadings_[n].pv, cycleReadings_[n].sv});
  }
  cycleReadings_ = {};
  if (onCycle) onCycle(now, readings);
}

// "15:04:05  #1 25.3/30.0  #2 24.8/30.0  #5 dropped": PV/SV of each station as recorded.
void HeadlessRecorder::StatusLine() {
  std::string line = QTime::currentTime().toString("HH:mm:ss").toStdString();
  for (int n = 1; n <= TraceSlots; ++n) {
    if (recorded_[n] == 0) continue;
    const std::string& text = cycleText_[n];
    line += "  #" + std::to_string(recorded_[n]) + " " +
            (state_.TraceAddress[n] == 0 ? "dropped"
             : text.empty()              ? "-"
                                         : text);
  }
  status_ << line << std::endl;
}

void HeadlessRecorder::SlotDropped(int slot) {
  // recorded_ still holds the address of a slot that the engine has dropped.
  status_ << "vidava-record: station " << recorded_[slot]
          << " stopped answering; recording goes on without it" << std::endl;
  if (onStationLost) onStationLost(recorded_[slot]);
}

void HeadlessRecorder::NothingLeft() {
  Fail("no station answers any more");
}

void HeadlessRecorder::LinkFailed(const std::string& reason) {
  Fail("the serial port failed: " + reason);
}

void HeadlessRecorder::Fail(const std::string& reason) {
  status_ << "vidava-record: " << reason << std::endl;
  try {
    Finish();
  } catch (const std::exception& error) {
    status_ << "vidava-record: " << error.what() << std::endl;
  }
  // The exit code is 1 even when Finish itself threw.
  if (onEnded) onEnded(1);
}

}  // namespace vidava::recorder
