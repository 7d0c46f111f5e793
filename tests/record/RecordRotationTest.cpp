// Record files per period: names from a pattern with time fields, and recordings across an
// hour and a midnight boundary, with the time of each cycle given by the test.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QTimeZone>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "record/RecordRotation.h"
#include "record/RotatingRecordFile.h"
#include "tests/recorder/RecordFiles.h"

namespace vidava::recorder {
namespace {

// With no time zone given, QDateTime takes local time, so the expected names follow the local
// clock fields.
QDateTime At(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

struct NameCase {
  const char* name;
  std::string pattern;
  std::string expected;
};

class RecordFileNames : public ::testing::TestWithParam<NameCase> {};

TEST_P(RecordFileNames, FieldsTakeTheStartTime) {
  // On 2 January 2026 at 3:04:05 each field is zero-padded to its width: %m gives 01, %d 02, %H
  // 03.
  EXPECT_EQ(RecordFileName(GetParam().pattern, At(2026, 1, 2, 3, 4, 5)), GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, RecordFileNames,
    ::testing::Values(NameCase{"Plain", "plant.txt", "plant.txt"},
                      NameCase{"Every", "p-%Y%m%d-%H%M%S.txt", "p-20260102-030405.txt"},
                      NameCase{"Percent", "100%%-%d.txt", "100%-02.txt"},
                      NameCase{"PercentThenLetter", "%%H.txt", "%H.txt"},
                      NameCase{"Folders", "/data/%Y/%m/bus1.txt", "/data/2026/01/bus1.txt"}),
    [](const auto& info) { return info.param.name; });

TEST(RecordFilePattern, FieldsAreCheckedAndEachPeriodHasItsKey) {
  // Only %Y, %m, %d, %H, %M and %S are accepted: the first other field is returned, a lone
  // trailing % counts as unknown, and an escaped %%F is no field at all.
  EXPECT_EQ(UnknownTimeField("p-%F.txt"), "%F");
  EXPECT_EQ(UnknownTimeField("p-%"), "%");
  EXPECT_EQ(UnknownTimeField("p-%y.txt"), "%y");
  EXPECT_EQ(UnknownTimeField("p-%%F-%Y%m%d%H%M%S.txt"), std::nullopt);

  EXPECT_TRUE(HasTimeField("p-%Y%m%d-%H.txt", "%H"));
  EXPECT_FALSE(HasTimeField("p-%%H.txt", "%H"));
  EXPECT_FALSE(HasTimeField("p-%Y%m.txt", "%d"));
  using Fields = std::vector<std::string>;
  // Hourly needs %Y, %m, %d and %H, daily the first three and None none; the fields still lacking
  // come back in that order.
  EXPECT_EQ(MissingTimeFields("bus-%H.txt", Rotation::Hourly), (Fields{"%Y", "%m", "%d"}));
  EXPECT_EQ(MissingTimeFields("%Y/%m/bus1-%d.txt", Rotation::Daily), Fields{});
  EXPECT_EQ(MissingTimeFields("%Y/%m/bus1-%d.txt", Rotation::Hourly), Fields{"%H"});
  EXPECT_EQ(MissingTimeFields("plant.txt", Rotation::None), Fields{});
  // Any single field, even %S, counts, while escaped ones do not.
  EXPECT_TRUE(HasTimeFields("p-%S.txt"));
  EXPECT_FALSE(HasTimeFields("100%%-%%H.txt"));

  // Number 1 leaves the name alone; higher numbers go before the extension as "-n". A dot inside a
  // folder name or at the start of a file name is no extension, so "-n" then goes at the end.
  EXPECT_EQ(NumberedName("bus1-13.txt", 1), "bus1-13.txt");
  EXPECT_EQ(NumberedName("bus1-13.txt", 2), "bus1-13-2.txt");
  EXPECT_EQ(NumberedName("2026.12/bus1", 3), "2026.12/bus1-3");
  EXPECT_EQ(NumberedName("/data/.bus1", 2), "/data/.bus1-2");
  EXPECT_EQ(RotationByName("hourly"), Rotation::Hourly);
  EXPECT_EQ(RotationByName("weekly"), std::nullopt);

  const QDateTime lastSecond = At(2026, 12, 31, 23, 59, 59);
  const QDateTime hourStart = At(2026, 12, 31, 23, 0, 0);
  const QDateTime midnight = At(2027, 1, 1, 0, 0, 0);
  // Times of the same hour or day share a key and the next second across the boundary does not;
  // with None every time has one key.
  EXPECT_EQ(PeriodKey(Rotation::Hourly, hourStart), PeriodKey(Rotation::Hourly, lastSecond));
  EXPECT_NE(PeriodKey(Rotation::Hourly, lastSecond), PeriodKey(Rotation::Hourly, midnight));
  EXPECT_EQ(PeriodKey(Rotation::Daily, hourStart), PeriodKey(Rotation::Daily, lastSecond));
  EXPECT_NE(PeriodKey(Rotation::Daily, lastSecond), PeriodKey(Rotation::Daily, midnight));
  EXPECT_EQ(PeriodKey(Rotation::None, lastSecond), PeriodKey(Rotation::None, midnight));
  // Autumn's repeated hour is an hour of its own; its day is the same day.
  const QDateTime summer(QDate(2026, 10, 25), QTime(2, 30), QTimeZone(7200));
  // The same wall-clock 2:30 at offsets +2 h and +1 h lies an hour apart in real time, so the
  // hourly keys differ while the day stays the same.
  const QDateTime winter(QDate(2026, 10, 25), QTime(2, 30), QTimeZone(3600));
  EXPECT_NE(PeriodKey(Rotation::Hourly, summer), PeriodKey(Rotation::Hourly, winter));
  EXPECT_EQ(PeriodKey(Rotation::Daily, summer), PeriodKey(Rotation::Daily, winter));
}

// Cycles on both sides of 23:00 and of midnight; cycle i records PV i at slot 2.
class RotatingRecordTest : public testing::RecordFileTestBase {
 protected:
  // Cycles 0 and 1 fall in hour 22, cycles 2 to 4 in hour 23 and cycles 5 and 6 on the next day,
  // so the PVs in each file show which cycles it got.
  const std::vector<QDateTime> cycles_ = {
      At(2026, 12, 31, 22, 59, 58), At(2026, 12, 31, 22, 59, 59), At(2026, 12, 31, 23, 0, 0),
      At(2026, 12, 31, 23, 0, 1),   At(2026, 12, 31, 23, 59, 59), At(2027, 1, 1, 0, 0, 0),
      At(2027, 1, 1, 0, 0, 1)};

  void Record(const std::string& pattern, Rotation rotation) { Record(pattern, rotation, cycles_); }
  void Record(const std::string& pattern, Rotation rotation, const std::vector<QDateTime>& cycles,
              bool force = false) {
    RotatingRecordFile file;
    file.onNotice = [this](const std::string& notice) { notices_.push_back(notice); };
    // The first cycle's time is passed to Create, so the first file's name comes from it; slot 2
    // is given station 7, which Pvs checks in the header.
    file.Create({Path(pattern), rotation, force, {0, 7, 0, 0, 0, 0, 0, 0}, 1}, cycles.front());
    for (size_t i = 0; i < cycles.size(); ++i) {
      file.AppendSampleFields(2, static_cast<int>(i), 300);
      // The rotation is decided at each line from that cycle's time.
      file.WriteRecordLine(cycles[i]);
    }
    file.FinishRecordFile();
  }

  // Only regular files directly in the folder are listed, not subfolders, in QDir's default name
  // order.
  std::vector<std::string> Files(const std::string& folder = "") const {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(Path(folder))).entryList(QDir::Files))
      names.push_back(name.toStdString());
    return names;
  }

  // The PVs of a complete file as the Viewer's reader reads them.
  std::vector<int32_t> Pvs(const std::string& name) {
    // A file closed by FinishRecordFile ends with the last time stamp's "M" of AM or PM and then
    // the End line.
    EXPECT_TRUE(ReadAll(Path(name)).ends_with("M\r\nEnd\r\n")) << name;
    RecordReader reader;
    if (!reader.Open(Path(name))) return {};
    EXPECT_EQ(reader.Header().FileTraceAddress, (std::array<int, TraceSlots>{0, 7}));
    // TraceBuffer[1] holds the second slot, where Record puts its PVs; only the first block.points
    // values are filled.
    const RecordReader::Block block = reader.ReadBlock(0, 1, TraceBuffer);
    EXPECT_FALSE(block.broken) << name;
    return {TraceBuffer[1].begin(), TraceBuffer[1].begin() + block.points};
  }

  std::vector<std::string> notices_;
};

TEST_F(RotatingRecordTest, HourlyFilesEachHoldTheCyclesOfTheirHour) {
  Record("bus-%Y%m%d-%H%M%S.txt", Rotation::Hourly);
  // Each hourly file is named by the first cycle of its hour, so the 22 o'clock file is 22:59:58,
  // not 22:00:00.
  EXPECT_EQ(Files(), (std::vector<std::string>{"bus-20261231-225958.txt", "bus-20261231-230000.txt",
                                               "bus-20270101-000000.txt"}));
  EXPECT_EQ(Pvs("bus-20261231-225958.txt"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Pvs("bus-20261231-230000.txt"), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(Pvs("bus-20270101-000000.txt"), (std::vector<int32_t>{5, 6}));
  // The 23:59:59 cycle stays in the 23 o'clock file, written as a 12-hour time just before End.
  EXPECT_TRUE(ReadAll(Path("bus-20261231-230000.txt")).find("11:59:59 PM\r\nEnd\r\n") !=
              std::string::npos);
  EXPECT_TRUE(notices_.empty());
}

TEST_F(RotatingRecordTest, DailyFilesChangeOnlyAtMidnight) {
  Record("bus-%Y%m%d.txt", Rotation::Daily);
  EXPECT_EQ(Files(), (std::vector<std::string>{"bus-20261231.txt", "bus-20270101.txt"}));
  EXPECT_EQ(Pvs("bus-20261231.txt"), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Pvs("bus-20270101.txt"), (std::vector<int32_t>{5, 6}));
  const std::string second = ReadAll(Path("bus-20270101.txt"));
  // The first cycle of the day is written as 12:00:00 AM, right-aligned with leading spaces.
  EXPECT_TRUE(second.find("  12:00:00 AM\r\n") != std::string::npos) << second;
}

TEST_F(RotatingRecordTest, FoldersOfTheNameAreMade) {
  Record("%Y/bus-%Y%m%d-%H.txt", Rotation::Hourly);
  // The %Y folders 2026 and 2027 do not exist beforehand and are made as the names need them.
  EXPECT_EQ(Pvs("2026/bus-20261231-22.txt"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Pvs("2026/bus-20261231-23.txt"), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(Pvs("2027/bus-20270101-00.txt"), (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(notices_.empty());
}

struct BlockedCase {
  const char* name;
  // Puts something in the way of the folder at path.
  void (*block)(const std::string& path);
  // False only for the permission case, which is skipped when running as root because root is not
  // held back by permission bits.
  bool failsForRoot;
};

class BlockedFolderTest : public RotatingRecordTest,
                          public ::testing::WithParamInterface<BlockedCase> {};

// The 23 o'clock folder cannot be made or looked into: the recording stays in the 22 o'clock
// file, says so once, and moves on at midnight.
TEST_P(BlockedFolderTest, KeepsTheFileInUseUntilTheNextPeriod) {
  if (!GetParam().failsForRoot && geteuid() == 0) GTEST_SKIP() << "root may write anywhere";
  // This is the folder the 23 o'clock cycles would go to.
  GetParam().block(Path("20261231-23"));
  Record("%Y%m%d-%H/bus.txt", Rotation::Hourly);
  // Cycles 2 to 4 stay in the 22 o'clock file, yet only one notice is given for the three of them.
  EXPECT_EQ(Pvs("20261231-22/bus.txt"), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Pvs("20270101-00/bus.txt"), (std::vector<int32_t>{5, 6}));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find("20261231-23"), std::string::npos) << notices_[0];
  EXPECT_NE(notices_[0].find("; recording goes on in " + Path("20261231-22/bus.txt") +
                             " and tries again at the next hour"),
            std::string::npos)
      << notices_[0];
}

INSTANTIATE_TEST_SUITE_P(
    Obstacles, BlockedFolderTest,
    ::testing::Values(
        BlockedCase{"AFileByItsName",
                    [](const std::string& path) { std::ofstream(path) << "not a folder"; }, true},
        BlockedCase{"ASymbolicLinkLoop",
                    [](const std::string& path) { std::filesystem::create_symlink(path, path); },
                    true},
        BlockedCase{"NoPermission",
                    [](const std::string& path) {
                      std::filesystem::create_directory(path);
                      // With read permission only, the folder exists but cannot be entered or
                      // written.
                      std::filesystem::permissions(path, std::filesystem::perms::owner_read);
                    },
                    false}),
    [](const auto& info) { return std::string(info.param.name); });

// A restart in the same period, with and without force: the earlier file is kept whole and
// the new recording takes the next free number, and says so.
TEST_F(RotatingRecordTest, AnExistingFileIsNeverEmptiedEvenWithForce) {
  // The new-year name and its "-2" are taken, so that period must go to "-3"; the 31 December name
  // is still free.
  WriteAll(Path("bus-20270101.txt"), "new year");
  WriteAll(Path("bus-20270101-2.txt"), "restarted once");
  Record("bus-%Y%m%d.txt", Rotation::Daily);
  EXPECT_EQ(ReadAll(Path("bus-20270101.txt")), "new year");
  EXPECT_EQ(ReadAll(Path("bus-20270101-2.txt")), "restarted once");
  EXPECT_EQ(Pvs("bus-20261231.txt"), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Pvs("bus-20270101-3.txt"), (std::vector<int32_t>{5, 6}));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_EQ(notices_[0], Path("bus-20270101.txt") +
                             " exists and is kept; this period is "
                             "recorded in " +
                             Path("bus-20270101-3.txt"));

  // Force does not empty a numbered period file either: the next free number, "-4", is taken.
  Record("bus-%Y%m%d.txt", Rotation::Daily, {At(2027, 1, 1, 12, 0, 0)}, true);
  EXPECT_EQ(ReadAll(Path("bus-20270101.txt")), "new year");
  EXPECT_EQ(Pvs("bus-20270101-4.txt"), (std::vector<int32_t>{0}));

  // A plain name is the user's own choice: replaced with force only.
  WriteAll(Path("plant.txt"), "yesterday");
  RotatingRecordFile plain;
  // A plain name with Rotation::None and no force throws at Create, and the old file keeps its
  // content.
  EXPECT_THROW(plain.Create({Path("plant.txt"), Rotation::None, false, {1}, 1}, cycles_[0]),
               std::runtime_error);
  EXPECT_EQ(ReadAll(Path("plant.txt")), "yesterday");
  // With force the same plain name is replaced by the new recording.
  Record("plant.txt", Rotation::None, {cycles_[0]}, true);
  EXPECT_EQ(Pvs("plant.txt"), (std::vector<int32_t>{0}));
}

struct ClockCase {
  const char* name;
  std::vector<QDateTime> cycles;
  // The files' names after "bus-20261025-" and the PVs (cycle numbers) each holds.
  std::vector<std::pair<std::string, std::vector<int32_t>>> files;
};

class ClockTest : public RotatingRecordTest, public ::testing::WithParamInterface<ClockCase> {};

// The clock stepped back over an hour boundary, and the hour autumn repeats: every hour's
// file stays whole, and the hour met again is recorded in a file of its own.
TEST_P(ClockTest, AnHourMetAgainGetsAFileOfItsOwn) {
  Record("bus-%Y%m%d-%H.txt", Rotation::Hourly, GetParam().cycles);
  std::vector<std::string> names;
  for (const auto& [suffix, pvs] : GetParam().files) {
    names.push_back("bus-20261025-" + suffix + ".txt");
    EXPECT_EQ(Pvs(names.back()), pvs) << names.back();
  }
  // Sorted so the order matches the name order Files gives.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(Files(), names);
}

QDateTime Zoned(int hour, int minute, int second, int offsetHours) {
  // Fixed UTC offsets give the two runs of the repeated autumn hour distinct instants.
  return QDateTime(QDate(2026, 10, 25), QTime(hour, minute, second), QTimeZone(offsetHours * 3600));
}

INSTANTIATE_TEST_SUITE_P(
    Steps, ClockTest,
    ::testing::Values(ClockCase{"SteppedBack",
                                {At(2026, 10, 25, 13, 59, 58), At(2026, 10, 25, 14, 0, 0),
                                 At(2026, 10, 25, 14, 0, 1), At(2026, 10, 25, 13, 59, 59),
                                 At(2026, 10, 25, 14, 0, 0), At(2026, 10, 25, 14, 0, 1)},
                                {{"13", {0}}, {"14", {1, 2}}, {"13-2", {3}}, {"14-2", {4, 5}}}},
                      ClockCase{"AutumnHour",
                                {Zoned(1, 59, 59, 2), Zoned(2, 0, 0, 2), Zoned(2, 59, 59, 2),
                                 Zoned(2, 0, 0, 1), Zoned(2, 0, 1, 1), Zoned(3, 0, 0, 1)},
                                {{"01", {0}}, {"02", {1, 2}}, {"02-2", {3, 4}}, {"03", {5}}}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::recorder
