/*
 * Writes record files and reads them back with the Viewer's reader and the CSV export. A file is a
 * header of two-digit fields, fixed-width sample lines each ended by a 12-hour time and \r\n, and
 * an End line. The writer puts each line in the file as soon as it is written and keeps lines one
 * length when a controller drops out. The reader counts only complete lines, treats a cut or
 * NUL-filled tail as skipped bytes, and refuses malformed files either at Open or at the first
 * ReadBlock.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <stdexcept>

#include "recording/CsvExport.h"
#include "recording/RecordFileWriter.h"
#include "recording/RecordReader.h"
#include "tests/recorder/RecordFiles.h"

namespace vidava::recorder {
namespace {

// Times are seconds after midnight: ThreePm + 245 is 4 minutes 5 seconds past, written as 3:04:05
// PM.
constexpr int ThreePm = 15 * 3600;

class RecordFileTest : public testing::RecordFileTestBase {};

TEST_F(RecordFileTest, ARecordingWithoutCyclesIsHeaderAndEnd) {
  {
    RecordFileWriter writer;
    writer.Create(Path("empty.txt"), {1, 2, 0, 0, 0, 0, 0, 0}, 5);
    writer.FinishRecordFile();
    EXPECT_FALSE(writer.RecordFileOpen());
  }
  EXPECT_EQ(ReadAll(Path("empty.txt")), "01  02  00  00  00  00  00  00  05\r\nEnd\r\n");
  // Nine two-digit fields with two-space gaps are 34 characters; with \r\n and "End\r\n" that
  // makes 34 + 2 + 5 = 41.
  EXPECT_EQ(ReadAll(Path("empty.txt")).size(), 41u);
  RecordReader reader;
  // Open refuses a file with a header and End but no sample line.
  EXPECT_FALSE(reader.Open(Path("empty.txt")));  // nothing to show
}

TEST_F(RecordFileTest, EachLineReachesTheFileAsItIsWritten) {
  RecordFileWriter writer;
  writer.Create(Path("live.txt"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
  writer.AppendSampleFields(1, 253, 300);
  writer.WriteRecordLine(ThreePm + 245);
  // The file is read before FinishRecordFile, so the line is already in it; each slot takes 16
  // characters ahead of the time.
  EXPECT_EQ(ReadAll(Path("live.txt")),
            "01  00  00  00  00  00  00  00  01\r\n0 253    300        3:04:05 PM\r\n");
}

TEST_F(RecordFileTest, ADroppedControllerKeepsTheLineLengthAndReadsBackAsAGap) {
  RecordFileWriter writer;
  writer.Create(Path("drop.txt"), {1, 2, 3, 0, 0, 0, 0, 0}, 1);
  for (int cycle = 0; cycle < 4; ++cycle) {
    writer.AppendSampleFields(1, 100 + cycle, 300);
    // Station 2 gets no fields in cycles 2 and 3, yet every line keeps its length and those points
    // read back as NoData.
    if (cycle < 2) writer.AppendSampleFields(2, 200 + cycle, 300);  // dropped after cycle 1
    writer.AppendSampleFields(3, -cycle, 300);
    writer.WriteRecordLine(ThreePm + cycle);
  }
  writer.FinishRecordFile();

  RecordReader reader;
  ASSERT_TRUE(reader.Open(Path("drop.txt")));
  // Three 16-character slots, a 14-character time and \r\n: 48 + 14 + 2 = 64 bytes a line.
  EXPECT_EQ(reader.RecordLength(), 3 * 16 + 14 + 2);
  EXPECT_EQ(reader.RecordCount(), 4);
  const RecordReader::Block block = reader.ReadBlock(0, 1, TraceBuffer);
  ASSERT_FALSE(block.broken);
  ASSERT_EQ(block.points, 4);
  ASSERT_EQ(block.stamps.size(), 4u);
  EXPECT_EQ(block.stamps[3], ThreePm + 3);
  EXPECT_EQ((std::vector<int32_t>(storage_[0].begin(), storage_[0].begin() + 4)),
            (std::vector<int32_t>{100, 101, 102, 103}));
  EXPECT_EQ((std::vector<int32_t>(storage_[1].begin(), storage_[1].begin() + 4)),
            (std::vector<int32_t>{200, 201, NoData, NoData}));
  EXPECT_EQ((std::vector<int32_t>(storage_[2].begin(), storage_[2].begin() + 4)),
            (std::vector<int32_t>{0, -1, -2, -3}));
}

TEST_F(RecordFileTest, ACycleLeftUnfinishedIsNotWritten) {
  RecordFileWriter writer;
  writer.Create(Path("stop.txt"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
  writer.AppendSampleFields(1, 1, 1);
  writer.WriteRecordLine(0);
  // This sample never gets its WriteRecordLine, so it is not written.
  writer.AppendSampleFields(1, 2, 2);  // STOP before the cycle completed
  writer.FinishRecordFile();
  // Creating again at the same path starts the file anew: only the value 3 is left, with time 0
  // written as 12:00:00 AM.
  writer.Create(Path("stop.txt"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
  writer.AppendSampleFields(1, 3, 3);
  writer.WriteRecordLine(0);
  writer.FinishRecordFile();
  EXPECT_EQ(ReadAll(Path("stop.txt")),
            "01  00  00  00  00  00  00  00  01\r\n0 3      3         12:00:00 AM\r\nEnd\r\n");
}

TEST_F(RecordFileTest, AFileThatCannotBeCreatedSaysWhy) {
  RecordFileWriter writer;
  try {
    writer.Create(Path("no-such-folder/rec.txt"), {1, 0, 0, 0, 0, 0, 0, 0}, 1);
    FAIL() << "created";
  } catch (const std::runtime_error& error) {
    EXPECT_NE(std::string(error.what()).find("no-such-folder/rec.txt"), std::string::npos);
    // The message holds both the path and the system's reason for the failed open.
    EXPECT_NE(std::string(error.what()).find("No such file"), std::string::npos);
  }
  // A failed Create leaves the writer with no file open.
  EXPECT_FALSE(writer.RecordFileOpen());
}

struct CutCase {
  const char* name;
  std::string tail;  // what follows two complete lines
  // skipped counts the bytes after the two complete lines that form no complete line.
  int64_t skipped;   // bytes after them that are no complete line
};

class CutRecordTest : public testing::RecordFileTestBase,
                      public ::testing::WithParamInterface<CutCase> {};

// The Viewer's reader and the CSV export alike show every complete line and end quietly at
// the tail a crash or a power failure left.
TEST_P(CutRecordTest, ShowsEveryCompleteLine) {
  const std::string lines =
      "01  00  00  00  00  00  00  00  01\r\n"
      "0 1      1         12:00:00 AM\r\n"
      "0 2      2         12:00:01 AM\r\n";
  WriteAll(Path("cut.txt"), lines + GetParam().tail);
  RecordReader reader;
  ASSERT_TRUE(reader.Open(Path("cut.txt")));
  EXPECT_EQ(reader.RecordCount(), 2);
  EXPECT_EQ(reader.SkippedBytes(), GetParam().skipped);
  const RecordReader::Block block = reader.ReadBlock(0, 1, TraceBuffer);
  EXPECT_FALSE(block.broken);
  EXPECT_EQ(block.points, 2);
  std::ostringstream csv;
  // The lines carry only a time of day, so the CSV takes its date from this argument; values in
  // tenths, 1 and 2, are written as 0.1 and 0.2.
  WriteCsv(reader, QDate(2026, 12, 13), csv);
  EXPECT_EQ(csv.str(),
            "time,slot 1 (station 1) PV,slot 1 (station 1) SV\r\n2026-12-13T00:00:00,0.1,0.1\r\n"
            "2026-12-13T00:00:01,0.2,0.2\r\n");
}

INSTANTIATE_TEST_SUITE_P(
    Tails, CutRecordTest,
    ::testing::Values(CutCase{"Finished", "End\r\n", 0}, CutCase{"NoEndLine", "", 0},
                      CutCase{"CutInsideALine", "0 3      3    ", 14},
                      CutCase{"CutBeforeItsLineEnd", "0 3      3         12:00:02 AM", 30},
                      CutCase{"CutInsideTheEndLine", "En", 2},
                      CutCase{"EndWithoutLineEnd", "End", 3},
                      // The file system had extended the file but not written its data.
                      CutCase{"NulBytes", std::string(336, '\0'), 336},
                      CutCase{"NulBytesForAWholeLine", std::string(32, '\0'), 32},
                      CutCase{"CutLineThenNulBytes", "0 3      3" + std::string(470, '\0'), 480},
                      CutCase{"NulBytesAfterTheEndLine", "End\r\n" + std::string(40, '\0'), 45}),
    [](const auto& info) { return std::string(info.param.name); });

struct BrokenCase {
  const char* name;
  const char* text;
};

class BrokenRecordTest : public testing::RecordFileTestBase,
                         public ::testing::WithParamInterface<BrokenCase> {};

// Refused at opening, or at the first block read: either way the viewer reports it broken.
TEST_P(BrokenRecordTest, IsRefused) {
  WriteAll(Path("broken.txt"), GetParam().text);
  RecordReader reader;
  // A file Open refuses counts as refused already; one it accepts must come back broken from the
  // first block read.
  if (!reader.Open(Path("broken.txt"))) return;
  EXPECT_TRUE(reader.ReadBlock(0, 1, TraceBuffer).broken);
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRecordTest,
    ::testing::Values(
        BrokenCase{"Empty", ""}, BrokenCase{"HeaderOnly", "01  00  00  00  00  00  00  00  01\r\n"},
        BrokenCase{"HeaderWithoutCr",
                   "01  00  00  00  00  00  00  00  01\n0 1      1     "
                   "    12:00:00 AM\r\nEnd\r\n"},
        BrokenCase{"EndRightAfterTheHeader", "01  00  00  00  00  00  00  00  01\r\nEnd\r\n"},
        BrokenCase{"BrokenFirstLine",
                   "01  00  00  00  00  00  00  00  01\r\n0 x      1     "
                   "    12:00:00 AM\r\nEnd\r\n"},
        BrokenCase{"BrokenLaterLine",
                   "01  00  00  00  00  00  00  00  01\r\n"
                   "0 1      1         12:00:00 AM\r\n"
                   "0 -      1         12:00:01 AM\r\nEnd\r\n"},
        // Written by a recorder that shortened its lines when a controller was dropped.
        BrokenCase{"LinesOfDifferentLengths",
                   "01  02  00  00  00  00  00  00  01\r\n"
                   "0 1      1      1 5      5         12:00:00 AM\r\n"
                   "0 2      2      1 6      6         12:00:01 AM\r\n"
                   "0 3      3         12:00:02 AM\r\n"
                   "0 4      4         12:00:03 AM\r\n"
                   "0 5      5         12:00:04 AM\r\nEnd\r\n"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::recorder
