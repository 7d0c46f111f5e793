// Exports of record files through vidava-record: CSV compared with an expected file, PNG
// checked by the pixels of the trace colours.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <fstream>

#include "recording/PngExport.h"
#include "recording/RecordFileWriter.h"
#include "recording/RecordReader.h"
#include "recording/TrendChart.h"
#include "tests/record/RecordProgram.h"

namespace vidava::testing {

using namespace vidava::recorder;
namespace {

const std::string Data = VIDAVA_RECORD_TEST_DATA;

class Export : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir_.isValid()); }
  std::string Folder() const { return dir_.path().toStdString(); }
  QTemporaryDir dir_;
};

// Midnight passing, negative values, the lowest word and a dropped station's gap; the dates
// from --date, or counted back from the file's last change.
TEST_F(Export, CsvOfAKnownRecordMatchesTheExpectedFile) {
  const std::string expected = ReadWholeFile(Data + "/plant.csv");
  const Finished csv =
      RunRecordProgram(Folder(), {"--csv", Data + "/plant.txt", "--date", "2026-12-13"});
  EXPECT_EQ(csv.exitCode, 0) << csv.err;
  EXPECT_EQ(csv.out, expected);
  EXPECT_EQ(csv.err, "vidava-record: the first line's date is 2026-12-13, from --date\n");

  // The last line (00:00:10) written at 00:00:12 of the 14th: the first line was on the 13th;
  // by 00:00:05 of the 15th the 00:00:10 line was a day old, so the 13th too; by 08:00 of the
  // 15th it was the 15th's, and the first line the 14th's.
  const std::string copy = Folder() + "/copy.txt";
  std::filesystem::copy_file(Data + "/plant.txt", copy);
  for (const auto& [changed, firstDay] : {std::pair{"2026-12-14 00:00:12", "2026-12-13"},
                                          {"2026-12-15 00:00:05", "2026-12-13"},
                                          {"2026-12-15 08:00:00", "2026-12-14"}}) {
    ASSERT_EQ(std::system(("touch -d '" + std::string(changed) + "' " + copy).c_str()), 0);
    const Finished counted = RunRecordProgram(Folder(), {"--csv", copy});
    EXPECT_EQ(counted.exitCode, 0) << counted.err;
    const std::string first = counted.out.substr(counted.out.find("\r\n") + 2, 10);
    EXPECT_EQ(first, firstDay) << changed;
    EXPECT_NE(counted.err.find("counted back from the file's last change, " + std::string(changed)),
              std::string::npos)
        << counted.err;
  }

  // Cut by a crash in its fourth line: the three complete lines, and no complaint.
  const std::string whole = ReadWholeFile(Data + "/plant.txt");
  const std::string cut = Folder() + "/cut.txt";
  std::ofstream(cut, std::ios::binary) << whole.substr(0, 36 + 3 * 64 + 20);
  const Finished partial = RunRecordProgram(Folder(), {"--csv", cut, "--date", "2026-12-13"});
  EXPECT_EQ(partial.exitCode, 0) << partial.err;
  EXPECT_EQ(partial.out, expected.substr(0, expected.rfind("2026-12-14T00:00:10")));

  std::ofstream(cut, std::ios::binary) << "not a record\r\n";
  const Finished broken = RunRecordProgram(Folder(), {"--csv", cut});
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_EQ(broken.err.rfind("vidava-record: " + cut + " is not a record file", 0), 0u)
      << broken.err;
}

int Pixels(const QImage& image, const QColor& color) {
  int count = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) count += image.pixelColor(x, y) == color;
  return count;
}

// Three traces over 3000 lines, thinned to the chart: each is drawn in its slot's colour
// across the chart, and nothing in the colour of an unused slot.
TEST_F(Export, PngDrawsEachTraceInItsColourAtTheAskedWidth) {
  const std::string record = Folder() + "/plant.txt";
  {
    RecordFileWriter writer;
    writer.Create(record, {1, 2, 0, 7}, 5);
    for (int i = 0; i < 3000; ++i) {
      writer.AppendSampleFields(1, 250 + static_cast<int>(100 * std::sin(i / 300.0)), 300);
      writer.AppendSampleFields(2, 500, 300);
      writer.AppendSampleFields(4, i < 2000 ? 100 - i / 30 : NoData, 300);
      writer.WriteRecordLine(i * 5 % 86400);
    }
    writer.FinishRecordFile();
  }
  const Finished png =
      RunRecordProgram(Folder(), {"--png", record, Folder() + "/plant.png", "--width", "1000"});
  ASSERT_EQ(png.exitCode, 0) << png.err;
  const QImage image(QString::fromStdString(Folder() + "/plant.png"));
  ASSERT_FALSE(image.isNull());
  EXPECT_EQ(image.width(), 1000);
  for (int slot : {1, 2, 4}) EXPECT_GT(Pixels(image, TraceColor(slot)), 300) << "slot " << slot;
  EXPECT_EQ(Pixels(image, TraceColor(3)), 0);
  // The flat trace of slot 2 runs across the whole chart, not just its first block.
  const QImage right = image.copy(image.width() * 3 / 4, 0, image.width() / 5, image.height());
  EXPECT_GT(Pixels(right, TraceColor(2)), 100);
}

// Writes a record of lines stamped stampStep seconds apart from start (8:00 unless given), under
// a header that says sampleSeconds.
void WriteRecord(const std::string& path, std::array<int, TraceSlots> addresses, int lines,
                 int sampleSeconds, int stampStep, int start = 8 * 3600) {
  RecordFileWriter writer;
  writer.Create(path, addresses, sampleSeconds);
  for (int i = 0; i < lines; ++i) {
    for (int n = 1; n <= TraceSlots; ++n)
      if (addresses[n - 1] != 0) writer.AppendSampleFields(n, 200 + 20 * n + i % 7, 300);
    writer.WriteRecordLine((start + i * stampStep) % 86400);
  }
  writer.FinishRecordFile();
}

QImage ExportedPng(const std::string& folder, const std::string& record) {
  const Finished png =
      RunRecordProgram(folder, {"--png", record, folder + "/out.png", "--width", "1000"});
  EXPECT_EQ(png.exitCode, 0) << png.err;
  return QImage(QString::fromStdString(folder + "/out.png"));
}

// The chart of the image: its lower part, as tall as the chart's own canvas.
QImage ChartPart(const QImage& image) {
  const int chartHeight = TrendChart((1000 * 800 + 649) / 650).Image().height();
  return image.copy(0, image.height() - chartHeight, image.width(), chartHeight);
}

// A 20-line recording fills the chart's width, and a legend above the chart shows each
// station's colour.
TEST_F(Export, PngOfAShortRecordingSpreadsItAndShowsALegend) {
  const std::string record = Folder() + "/short.txt";
  WriteRecord(record, {1, 0, 7}, 20, 1, 1);
  const QImage image = ExportedPng(Folder(), record);
  ASSERT_FALSE(image.isNull());
  const QImage chart = ChartPart(image);
  const QImage band = image.copy(0, 0, image.width(), image.height() - chart.height());
  ASSERT_GT(band.height(), 0);
  const QImage right = chart.copy(chart.width() * 3 / 4, 0, chart.width() / 5, chart.height());
  for (int slot : {1, 3}) {
    EXPECT_GT(Pixels(band, TraceColor(slot)), 20) << "legend of slot " << slot;
    EXPECT_GT(Pixels(right, TraceColor(slot)), 50) << "trace of slot " << slot;
  }
  EXPECT_EQ(Pixels(band, TraceColor(2)), 0);
}

// Cycles that overran a 1 s sample time came every 2 s: the labels are the lines' stamps, so
// the image is the one of the same lines recorded at 2 s.
TEST_F(Export, PngTimeLabelsAreTheLinesOwnStamps) {
  for (const char* folder : {"/at1", "/at2"}) std::filesystem::create_directory(Folder() + folder);
  WriteRecord(Folder() + "/at1/plant.txt", {1}, 200, 1, 2);
  WriteRecord(Folder() + "/at2/plant.txt", {1}, 200, 2, 2);
  const QImage overran = ExportedPng(Folder(), Folder() + "/at1/plant.txt");
  const QImage recordedAt2 = ExportedPng(Folder(), Folder() + "/at2/plant.txt");
  ASSERT_FALSE(overran.isNull());
  EXPECT_TRUE(overran == recordedAt2);
  // And there are time labels to compare: dark text under the chart's plot.
  const QImage chart = ChartPart(overran);
  const QImage strip = chart.copy(0, chart.height() * 402 / 450 + 4, chart.width(),
                                  chart.height() - chart.height() * 402 / 450 - 4);
  EXPECT_GT(Pixels(strip, Qt::black), 0);
}

// Columns (first, last) of the dark ink runs in rows top .. top + height - 1 of image, from
// column fromX on; a run ends at more than gap blank columns.
std::vector<std::pair<int, int>> InkRuns(const QImage& image, int top, int height, int fromX,
                                         int gap) {
  std::vector<std::pair<int, int>> runs;
  for (int x = fromX; x < image.width(); ++x) {
    bool ink = false;
    for (int y = top; y < top + height && !ink; ++y) ink = qGray(image.pixel(x, y)) < 128;
    if (!ink) continue;
    if (runs.empty() || x - runs.back().second > gap + 1) runs.push_back({x, x});
    runs.back().second = x;
  }
  return runs;
}

// In a 24-hour and a 12-hour locale (wider labels), for a full chart and a short recording whose
// last label stands near the right edge, through midnight: each time label is centred on its
// grid line, or moved just inside the image.
TEST_F(Export, PngTimeLabelsAreCentredOnTheirGridLinesInsideTheImage) {
  const std::optional<QByteArray> locale =
      qEnvironmentVariableIsSet("LC_ALL") ? std::optional(qgetenv("LC_ALL")) : std::nullopt;
  for (const char* language : {"C", "en_US.UTF-8"}) {
    for (int lines : {600, 82}) {
      const std::string record = Folder() + "/plant.txt";
      WriteRecord(record, {1}, lines, 1, 1, 24 * 3600 - 30);
      qputenv("LC_ALL", language);
      const QImage image = ExportedPng(Folder(), record);
      locale ? qputenv("LC_ALL", *locale) : qunsetenv("LC_ALL");
      ASSERT_FALSE(image.isNull());
      TrendChart chart((1000 * 800 + 649) / 650);
      if (lines < 600) chart.FitRun(lines);
      const std::vector<int> points = chart.LabelledPoints(lines);
      const QImage plot = ChartPart(image);
      for (int row : {0, 1}) {
        const std::vector<std::pair<int, int>> runs =
            InkRuns(plot, chart.BottomEdge() + chart.Px(row == 0 ? 15 : 35), chart.Px(11) + 2,
                    chart.LeftEdge() + 3, chart.Px(8));
        std::vector<int> gridXs;
        for (size_t k = row; k < points.size(); k += 2) gridXs.push_back(chart.PointX(points[k]));
        ASSERT_EQ(runs.size(), gridXs.size()) << language << ", " << lines << " lines, row " << row;
        for (size_t k = 0; k < runs.size(); ++k) {
          const auto [first, last] = runs[k];
          EXPECT_LT(last, image.width() - 1) << language << ", " << lines << " lines";
          if (last >= image.width() - 5) continue;  // moved in from the edge
          EXPECT_NEAR((first + last) / 2, gridXs[k], 3)
              << language << ", " << lines << " lines, label at " << gridXs[k];
        }
      }
    }
  }
}

// A record of lines a second apart from 8:00 with slots 1, 2 and 4 (stations 1, 4, 6), made as
// text: the writer syncs every line. pv gives a slot's value at a line.
template <typename Value>
void WriteSilentRecord(const std::string& path, int lines, Value pv) {
  std::ofstream file(path, std::ios::binary);
  file << HeaderLine({1, 4, 0, 6}, 1) << "\r\n";
  for (int i = 0; i < lines; ++i) {
    std::string line;
    for (int slot : {1, 2, 4}) line += SampleFields(slot, pv(slot, i), NoData);
    file << line << TimeStamp(8 * 3600 + i) << "\r\n";
  }
  file << EndLine << "\r\n";
}

// The legend marks a station that never answered, not one that dropped out for a while (the
// known record's station 2), nor one whose only value lies between the lines the chart shows.
TEST_F(Export, PngLegendSaysNoValuesForAStationThatNeverAnswered) {
  const std::string silent = Folder() + "/silent.txt";
  // 1300 lines: the chart shows every third, which misses line 7.
  WriteSilentRecord(silent, 1300, [](int slot, int i) {
    return slot == 1 || (slot == 2 && i == 7) ? 250 : NoData;
  });
  RecordReader reader;
  ASSERT_TRUE(reader.Open(silent));
  EXPECT_EQ(RecordLegend(reader), QStringList({"station 1 (slot 1)", "station 4 (slot 2)",
                                               "station 6 (slot 4): no values"}));
  ASSERT_TRUE(reader.Open(Data + "/plant.txt"));
  EXPECT_EQ(RecordLegend(reader),
            QStringList({"station 1 (slot 1)", "station 2 (slot 2)", "station 5 (slot 3)"}));

  // And the image says it: station 6's entry, the legend's last, reaches further right.
  const std::string answered = Folder() + "/answered.txt";
  WriteSilentRecord(answered, 1300, [](int, int) { return 250; });
  const auto legendEnd = [this](const std::string& record) {
    const QImage image = ExportedPng(Folder(), record);
    const int band = image.height() - ChartPart(image).height();
    const QImage legend = image.copy(0, band / 2, image.width(), band - band / 2);
    int right = 0;
    for (int y = 0; y < legend.height(); ++y)
      for (int x = 0; x < legend.width(); ++x)
        if (legend.pixelColor(x, y) != QColor(Qt::white)) right = std::max(right, x);
    return right;
  };
  EXPECT_GT(legendEnd(silent), legendEnd(answered) + 50);
}

// A unit, where a caller knows it, titles the value axis in a row of its own over the chart;
// nothing else changes.
TEST_F(Export, PngUnitTitlesTheValueAxisOnlyWhereGiven) {
  const std::string record = Folder() + "/plant.txt";
  WriteRecord(record, {1, 2}, 100, 1, 1);
  RecordReader reader;
  ASSERT_TRUE(reader.Open(record));
  const QImage plain = RecordChartImage(reader, "plant.txt", 1000);
  const QImage titled = RecordChartImage(reader, "plant.txt", 1000, "°C");
  const int row = titled.height() - plain.height();
  ASSERT_GT(row, 0);
  const QImage chart = ChartPart(plain);
  EXPECT_EQ(ChartPart(titled), chart);
  const int band = plain.height() - chart.height();
  EXPECT_EQ(titled.copy(0, 0, titled.width(), band), plain.copy(0, 0, plain.width(), band));
  EXPECT_GT(Pixels(titled.copy(0, band, 100, row), Qt::black), 0);
}

// The record file holds no unit: the user names it, and only then do the exports say it.
TEST_F(Export, AUnitGivenWithUnitTitlesTheCsvColumnsAndThePngAxis) {
  const std::string expected = ReadWholeFile(Data + "/plant.csv");
  const Finished csv = RunRecordProgram(
      Folder(), {"--csv", Data + "/plant.txt", "--date", "2026-12-13", "--unit", "F"});
  EXPECT_EQ(csv.exitCode, 0) << csv.err;
  const size_t headerEnd = expected.find("\r\n");
  EXPECT_EQ(csv.out.substr(0, csv.out.find("\r\n")),
            "time,slot 1 (station 1) PV (\u00b0F),slot 1 (station 1) SV (\u00b0F),"
            "slot 2 (station 2) PV (\u00b0F),slot 2 (station 2) SV (\u00b0F),"
            "slot 3 (station 5) PV (\u00b0F),slot 3 (station 5) SV (\u00b0F)");
  EXPECT_EQ(csv.out.substr(csv.out.find("\r\n")), expected.substr(headerEnd));

  const std::string record = Folder() + "/plant.txt";
  WriteRecord(record, {1, 2}, 100, 1, 1);
  for (const char* unit : {"", "C"}) {
    std::vector<std::string> args = {"--png", record, Folder() + "/" + unit + "plant.png"};
    if (*unit) args.insert(args.end(), {"--unit", unit});
    const Finished png = RunRecordProgram(Folder(), args);
    EXPECT_EQ(png.exitCode, 0) << png.err;
  }
  const QImage plain(QString::fromStdString(Folder() + "/plant.png"));
  const QImage titled(QString::fromStdString(Folder() + "/Cplant.png"));
  ASSERT_FALSE(plain.isNull());
  EXPECT_GT(titled.height(), plain.height());
}

}  // namespace
}  // namespace vidava::testing
