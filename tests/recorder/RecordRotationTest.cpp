// Record files per period: names from a pattern with time fields, and recordings across an
// hour and a midnight boundary, with the time of each cycle given by the test.
#include <gtest/gtest.h>

#include <QDir>
#include <QTimeZone>
#include <stdexcept>

#include "recorder/RecordRotation.h"
#include "recorder/RotatingRecordFile.h"
#include "tests/recorder/RecordFiles.h"

namespace vidava::recorder {
namespace {

// Builds a QDateTime from a date and time with no time zone given.
QDateTime At(int year, int month, int day, int hour, int minute, int second) {
  return QDateTime(QDate(year, month, day), QTime(hour, minute, second));
}

struct NameCase {
  const char* name;
  std::string pattern;
  std::string expected;
};

class RecordFileNames : public ::testing::TestWithParam<NameCase> {};

// Each time field in the pattern is replaced from the start time, and "%%" gives a single percent
// sign.
TEST_P(RecordFileNames, FieldsTakeTheStartTime) {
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

// UnknownTimeField returns the first field other than %Y, %m, %d, %H, %M and %S, including a lone
// trailing "%", and it skips escaped "%%".
TEST(RecordFilePattern, FieldsAreCheckedAndEachPeriodHasItsKey) {
  EXPECT_EQ(UnknownTimeField("p-%F.txt"), "%F");
  EXPECT_EQ(UnknownTimeField("p-%"), "%");
  EXPECT_EQ(UnknownTimeField("p-%y.txt"), "%y");
  EXPECT_EQ(UnknownTimeField("p-%%F-%Y%m%d%H%M%S.txt"), std::nullopt);

  EXPECT_TRUE(HasTimeField("p-%Y%m%d-%H.txt", "%H"));
  EXPECT_FALSE(HasTimeField("p-%%H.txt", "%H"));
  EXPECT_FALSE(HasTimeField("p-%Y%m.txt", "%d"));
  using Fields = std::vector<std::string>;
  // The fields are returned in order. Hourly files need %Y, %m, %d and %H, daily files need all
  // but %H, and Rotation::None needs none.
  EXPECT_EQ(MissingTimeFields("bus-%H.txt", Rotation::Hourly), (Fields{"%Y", "%m", "%d"}));
  EXPECT_EQ(MissingTimeFields("%Y/%m/bus1-%d.txt", Rotation::Daily), Fields{});
  EXPECT_EQ(MissingTimeFields("%Y/%m/bus1-%d.txt", Rotation::Hourly), Fields{"%H"});
  EXPECT_EQ(MissingTimeFields("plant.txt", Rotation::None), Fields{});
  EXPECT_TRUE(HasTimeFields("p-%S.txt"));
  EXPECT_FALSE(HasTimeFields("100%%-%%H.txt"));

  // A number of 1 leaves the name as it is. Any other number is inserted as "-n" before the
  // extension, and a dot inside a folder name or at the start of a file name does not count as an
  // extension.
  EXPECT_EQ(NumberedName("bus1-13.txt", 1), "bus1-13.txt");
  EXPECT_EQ(NumberedName("bus1-13.txt", 2), "bus1-13-2.txt");
  EXPECT_EQ(NumberedName("2026.12/bus1", 3), "2026.12/bus1-3");
  EXPECT_EQ(NumberedName("/data/.bus1", 2), "/data/.bus1-2");
  EXPECT_EQ(RotationByName("hourly"), Rotation::Hourly);
  EXPECT_EQ(RotationByName("weekly"), std::nullopt);

  // Keys are equal within one hour or day and differ across its boundary, while Rotation::None
  // gives one key for all times.
  const QDateTime lastSecond = At(2026, 12, 31, 23, 59, 59);
  const QDateTime hourStart = At(2026, 12, 31, 23, 0, 0);
  const QDateTime midnight = At(2027, 1, 1, 0, 0, 0);
  EXPECT_EQ(PeriodKey(Rotation::Hourly, hourStart), PeriodKey(Rotation::Hourly, lastSecond));
  EXPECT_NE(PeriodKey(Rotation::Hourly, lastSecond), PeriodKey(Rotation::Hourly, midnight));
  EXPECT_EQ(PeriodKey(Rotation::Daily, hourStart), PeriodKey(Rotation::Daily, lastSecond));
  EXPECT_NE(PeriodKey(Rotation::Daily, lastSecond), PeriodKey(Rotation::Daily, midnight));
  EXPECT_EQ(PeriodKey(Rotation::None, lastSecond), PeriodKey(Rotation::None, midnight));
  // Autumn's repeated hour is an hour of its own; its day is the same day.
  const QDateTime summer(QDate(2026, 10, 25), QTime(2, 30), QTimeZone(7200));
  const QDateTime winter(QDate(2026, 10, 25), QTime(2, 30), QTimeZone(3600));
  EXPECT_NE(PeriodKey(Rotation::Hourly, summer), PeriodKey(Rotation::Hourly, winter));
  EXPECT_EQ(PeriodKey(Rotation::Daily, summer), PeriodKey(Rotation::Daily, winter));
}

// Cycles on both sides of 23:00 and of midnight; cycle i records PV i at slot 2.
class RotatingRecordTest : public testing::RecordFileTestBase {
 protected:
  // Seven cycles: two before 23:00, two just after it, the last second of the year, then midnight
  // and the second after.
  const std::vector<QDateTime> cycles_ = {
      At(2026, 12, 31, 22, 59, 58), At(2026, 12, 31, 22, 59, 59), At(2026, 12, 31, 23, 0, 0),
      At(2026, 12, 31, 23, 0, 1),   At(2026, 12, 31, 23, 59, 59), At(2027, 1, 1, 0, 0, 0),
      At(2027, 1, 1, 0, 0, 1)};

  // Records slot 2 at address 7 with a sample time of 1 s. Each cycle appends PV i and SV 300 to
  // the pending line, then writes the line stamped with that cycle's time, which may move
  // recording to a new file.
  void Record(const std::string& pattern, Rotation rotation) {
    RotatingRecordFile file;
    file.onNotice = [this](const std::string& notice) { notices_.push_back(notice); };
    file.Create({Path(pattern), rotation, false, {0, 7, 0, 0, 0, 0, 0, 0}, 1}, cycles_.front());
    for (size_t i = 0; i < cycles_.size(); ++i) {
      file.AppendSampleFields(2, static_cast<int>(i), 300);
      file.WriteRecordLine(cycles_[i]);
    }
    file.FinishRecordFile();
  }

  // Only plain files directly in the test folder are listed, so folders made by a pattern are left
  // out.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const QString& name : QDir(QString::fromStdString(Path(""))).entryList(QDir::Files))
      names.push_back(name.toStdString());
    return names;
  }

  // The PVs of a complete file as the Viewer's reader reads them.
  std::vector<int32_t> Pvs(const std::string& name) {
    // The file must end with a stamp (its "M") followed by the End line, which is the only way it
    // counts as finished.
    EXPECT_TRUE(ReadAll(Path(name)).ends_with("M\r\nEnd\r\n")) << name;
    RecordReader reader;
    if (!reader.Open(Path(name))) return {};
    EXPECT_EQ(reader.Header().FileTraceAddress, (std::array<int, TraceSlots>{0, 7}));
    const RecordReader::Block block = reader.ReadBlock(0, 1, TraceBuffer);
    EXPECT_FALSE(block.broken) << name;
    // TraceBuffer[1] is the slot 2 column, and block.points is how many lines were read into it.
    return {TraceBuffer[1].begin(), TraceBuffer[1].begin() + block.points};
  }

  std::vector<std::string> notices_;
};

// Each file takes its name from the first cycle it holds, so the first file is named 22:59:58 and
// not 22:00:00. The 23:59:59 line is the last data line before End in the 23:00 file.
TEST_F(RotatingRecordTest, HourlyFilesEachHoldTheCyclesOfTheirHour) {
  Record("bus-%Y%m%d-%H%M%S.txt", Rotation::Hourly);
  EXPECT_EQ(Files(), (std::vector<std::string>{"bus-20261231-225958.txt", "bus-20261231-230000.txt",
                                               "bus-20270101-000000.txt"}));
  EXPECT_EQ(Pvs("bus-20261231-225958.txt"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Pvs("bus-20261231-230000.txt"), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(Pvs("bus-20270101-000000.txt"), (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(ReadAll(Path("bus-20261231-230000.txt")).find("11:59:59 PM\r\nEnd\r\n") !=
              std::string::npos);
  EXPECT_TRUE(notices_.empty());
}

// The new day's file holds the midnight stamp padded on the left.
TEST_F(RotatingRecordTest, DailyFilesChangeOnlyAtMidnight) {
  Record("bus-%Y%m%d.txt", Rotation::Daily);
  EXPECT_EQ(Files(), (std::vector<std::string>{"bus-20261231.txt", "bus-20270101.txt"}));
  EXPECT_EQ(Pvs("bus-20261231.txt"), (std::vector<int32_t>{0, 1, 2, 3, 4}));
  EXPECT_EQ(Pvs("bus-20270101.txt"), (std::vector<int32_t>{5, 6}));
  const std::string second = ReadAll(Path("bus-20270101.txt"));
  EXPECT_TRUE(second.find("  12:00:00 AM\r\n") != std::string::npos) << second;
}

// Year folders named by the pattern are created as recording moves into them.
TEST_F(RotatingRecordTest, FoldersOfTheNameAreMadeAndOneThatCannotBeKeepsTheFileInUse) {
  Record("%Y/bus-%Y%m%d-%H.txt", Rotation::Hourly);
  EXPECT_EQ(Pvs("2026/bus-20261231-22.txt"), (std::vector<int32_t>{0, 1}));
  EXPECT_EQ(Pvs("2026/bus-20261231-23.txt"), (std::vector<int32_t>{2, 3, 4}));
  EXPECT_EQ(Pvs("2027/bus-20270101-00.txt"), (std::vector<int32_t>{5, 6}));
  EXPECT_TRUE(notices_.empty());

  // Something else by the name of the new year's folder.
  WriteAll(Path("2027-plain"), "");
  Record("%Y-plain/bus-%Y%m%d.txt", Rotation::Daily);
  EXPECT_EQ(Pvs("2026-plain/bus-20261231.txt"), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find("recording goes on in"), std::string::npos) << notices_[0];
}

TEST_F(RotatingRecordTest, AnExistingFileIsNeverReplacedWithoutForce) {
  // Here the file for the second day exists before recording starts.
  WriteAll(Path("bus-20270101.txt"), "new year");
  Record("bus-%Y%m%d.txt", Rotation::Daily);
  // The recording goes on in the file in use, and says so once.
  EXPECT_EQ(ReadAll(Path("bus-20270101.txt")), "new year");
  EXPECT_EQ(Pvs("bus-20261231.txt"), (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6}));
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(
      notices_[0].find("bus-20270101.txt exists (add --force to replace it); recording goes on in"),
      std::string::npos);

  // When the first period's file already exists at Create, an exception is thrown and the file is
  // left as it was.
  RotatingRecordFile again;
  EXPECT_THROW(again.Create({Path("bus-%Y%m%d.txt"), Rotation::Daily, false, {1}, 1},
                            At(2027, 1, 1, 12, 0, 0)),
               std::runtime_error);
  EXPECT_EQ(ReadAll(Path("bus-20270101.txt")), "new year");
}

}  // namespace
}  // namespace vidava::recorder
