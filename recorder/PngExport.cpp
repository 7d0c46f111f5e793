/*
 * Draws a whole record file into one image. The file is read once, every k-th line, into per-slot
 * buffers; the slots that have a station are then handed to a TrendChart with the value range of
 * what was read and, when the block has a start time, a time axis.
 */
#include "recorder/PngExport.h"

#include <stdexcept>
#include <vector>

#include "recorder/RecordReader.h"
#include "recorder/RecordViewer.h"
#include "recorder/TrendChart.h"

namespace vidava {
namespace {

// Width 1600 asks for (1600*800+649)/650 = 1970 design units, whose canvas of 1970*650/800 =
// 1600.6 rounds down to 1600 pixels.
constexpr int DesignScreen = 800;  // the chart's canvas is 650 of 800 design units wide
constexpr int DesignCanvas = 650;

}  // namespace

QImage RecordChartImage(const RecordReader& reader, int width) {
  const RecordHeader& header = reader.Header();
  const int64_t lines = reader.RecordCount();
  // The line count over ViewPoints rounded up, at least 1: a file of 2.5 times ViewPoints lines is
  // read every third line, and a short or empty one every line.
  const int k = static_cast<int>(std::max<int64_t>(1, (lines + ViewPoints - 1) / ViewPoints));

  PerTrace<std::vector<int32_t>> buffer;
  TraceColumns columns;
  for (int n = 1; n <= TraceSlots; ++n) {
    buffer[n].assign(TraceBufferSize, 0);
    columns[n - 1] = buffer[n];
  }
  const RecordReader::Block block = reader.ReadBlock(0, k, columns);
  if (block.broken) throw std::runtime_error("a line of the file is broken");

  TraceSeries series;
  for (int n = 1; n <= TraceSlots; ++n) {
    // Slots without a station get no series pointer, so only the traces the header assigns are
    // drawn.
    if (header.FileTraceAddress[n - 1] != 0) series.values[n] = buffer[n].data();
  }
  // Rounded up, so the canvas's rounded-down pixel width comes out at width exactly.
  TrendChart chart((width * DesignScreen + DesignCanvas - 1) / DesignCanvas);
  const ValueRange range = ViewRange(columns, header.FileTraceAddress, 0, block.points);
  chart.RangeMax = range.RangeMax;
  chart.RangeMin = range.RangeMin;
  std::optional<TimeAxis> axis;
  if (block.StartTime)
    axis = TimeAxis{QTime::fromMSecsSinceStartOfDay(*block.StartTime * 1000),
                    header.FileSampleTime * k};
  chart.RedrawChart(series, 0, block.points, axis ? &*axis : nullptr);
  return chart.Image();
}

}  // namespace vidava
