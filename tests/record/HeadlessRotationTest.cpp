// vidava-record's recorder on a scripted line, its clock set by the test: a cycle at midnight
// goes into the next day's file, and each cycle's values reach the publisher's hook.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTemporaryDir>
#include <chrono>
#include <sstream>

#include "protocol/RegisterMap.h"
#include "record/HeadlessRecorder.h"
#include "recording/RecordReader.h"
#include "tests/record/RecordProgram.h"
#include "tests/support/FakeController.h"
#include "ui/LineSettings.h"

using namespace vidava::recorder;

namespace vidava::testing {
namespace {

TEST(HeadlessRotation, ACycleAtMidnightStartsTheNextDaysFile) {
  QTemporaryDir dir;
  ScriptedLink link;
  FakeController bus(link);
  bus.AddStation(1, 0x120);
  bus.AddStation(2, 0x120);
  // Stores 65411, the 16-bit two's-complement form of -125, which the recorder must read back as
  // -125 (see the check on published[2][1].pv).
  bus.registers[2][reg::PV] = uint16_t(-125);
  std::ostringstream status;
  HeadlessRecorder recorder(link, status, false);

  const std::vector<QDateTime> times = {QDateTime(QDate(2026, 12, 31), QTime(23, 59, 58)),
                                        QDateTime(QDate(2026, 12, 31), QTime(23, 59, 59)),
                                        QDateTime(QDate(2027, 1, 1), QTime(0, 0, 0))};
  size_t cycle = 0;
  // The clock follows the cycle count and is clamped to the last entry, so any call after the
  // third cycle still sees midnight of the new year.
  recorder.clock = [&] { return times[std::min(cycle, times.size() - 1)]; };
  std::vector<std::vector<StationReading>> published;
  // Each published time is checked against the clock's value for that cycle before cycle advances,
  // which moves the clock on for the next cycle.
  recorder.onCycle = [&](const QDateTime& time, const std::vector<StationReading>& readings) {
    EXPECT_EQ(time, times[cycle]);
    published.push_back(readings);
    ++cycle;
  };
  const std::string folder = dir.path().toStdString();
  // With Rotation::Daily, the %Y%m%d in the pattern gives one file per day: the two 23:59 cycles
  // go into bus-20261231.txt and the midnight cycle into bus-20270101.txt.
  recorder.Start(LineChoice{}, {{1, 2}, 1, folder + "/bus-%Y%m%d.txt", Rotation::Daily, false});
  // The sample timer starts each cycle after the first; the fake controllers answer.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(6);
  // Bounded by 6 seconds, so a recorder that stalls fails the size assertion instead of hanging
  // the test.
  while (cycle < times.size() && std::chrono::steady_clock::now() < end) {
    bus.Run(2);
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
  recorder.Finish();

  ASSERT_EQ(published.size(), times.size());
  ASSERT_EQ(published[2].size(), 2u);
  EXPECT_EQ(published[2][0].address, 1);
  EXPECT_EQ(published[2][0].pv, 253);
  EXPECT_EQ(published[2][1].pv, -125);
  EXPECT_EQ(published[2][1].sv, 300);
  const std::string first = ReadWholeFile(folder + "/bus-20261231.txt");
  const std::string second = ReadWholeFile(folder + "/bus-20270101.txt");
  // The stamps are written in 12-hour form with AM/PM. Both files end in End, so rotation finished
  // the old day's file and Finish finished the new one.
  EXPECT_TRUE(first.ends_with("11:59:59 PM\r\nEnd\r\n")) << first;
  EXPECT_TRUE(second.ends_with("12:00:00 AM\r\nEnd\r\n")) << second;
  RecordReader reader;
  ASSERT_TRUE(reader.Open(folder + "/bus-20261231.txt"));
  // Two lines on the 31st and one on the 1st: the midnight cycle went only into the new file.
  EXPECT_EQ(reader.RecordCount(), 2);
  ASSERT_TRUE(reader.Open(folder + "/bus-20270101.txt"));
  EXPECT_EQ(reader.RecordCount(), 1);
}

}  // namespace
}  // namespace vidava::testing
