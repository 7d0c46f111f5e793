#include "recording/PngExport.h"

#include <QPainter>
#include <algorithm>
#include <stdexcept>
#include <vector>

#include "recording/ExportLabels.h"
#include "recording/RecordReader.h"
#include "recording/RecordViewer.h"
#include "recording/TimeOfDay.h"
#include "recording/TrendChart.h"

namespace vidava::recorder {
namespace {

constexpr int DesignScreen = 800;  // the chart's canvas is 650 of 800 design units wide
constexpr int DesignCanvas = 650;
// Above the chart, in design units: the title row, the legend rows, the unit row if any.
constexpr int Margin = 15, TitleTop = 4, TitleFont = 16;
constexpr int LegendTop = 28, LegendRow = 18, LegendFont = 11, Swatch = 11, ItemGap = 12;
constexpr int UnitLeft = 12;  // over the chart's grid values

struct Buffer {
  PerTrace<std::vector<int32_t>> values;
  TraceColumns columns;
  explicit Buffer(int points) {
    for (int n = 1; n <= TraceSlots; ++n) {
      values[n].assign(static_cast<size_t>(points), 0);
      columns[n - 1] = values[n];
    }
  }
};

QString StampText(const std::optional<int>& seconds) {
  return seconds ? TimeOfDayText(QTime::fromMSecsSinceStartOfDay(*seconds * 1000)) : "?";
}

// The last line's stamp: the chart shows only every k-th line.
std::optional<int> LastStamp(const RecordReader& reader) {
  Buffer last(1);
  const RecordReader::Block block = reader.ReadBlock(reader.RecordCount() - 1, 1, last.columns);
  return block.points == 1 ? block.stamps[0] : std::nullopt;
}

// Per slot, whether it was recorded and yet no line of the file holds a value of it: all lines
// are read, since the chart shows only every k-th.
std::array<bool, TraceSlots> SilentSlots(const RecordReader& reader) {
  std::array<bool, TraceSlots> silent{};
  for (int n = 1; n <= TraceSlots; ++n)
    silent[n - 1] = reader.Header().FileTraceAddress[n - 1] != 0;
  Buffer buffer(TraceBufferSize);
  const auto anySilent = [&silent] {
    return std::find(silent.begin(), silent.end(), true) != silent.end();
  };
  for (int64_t first = 0; first < reader.RecordCount() && anySilent();) {
    const RecordReader::Block block = reader.ReadBlock(first, 1, buffer.columns);
    for (int n = 1; n <= TraceSlots; ++n) {
      const auto values = buffer.values[n].begin();
      if (silent[n - 1] &&
          std::any_of(values, values + block.points, [](int32_t v) { return v != NoData; }))
        silent[n - 1] = false;
    }
    if (block.broken || block.points == 0) break;
    first += block.points;
  }
  return silent;
}

// The title, the legend items in rows as wide as the image, then the value axis's unit, if
// any, over the axis; returns the band's height.
int DrawBand(QPainter* p, int screenWidth, int imageWidth, const RecordHeader& header,
             const QStringList& legend, const QString& title, const QString& unit) {
  const auto px = [screenWidth](int design) { return screenWidth * design / DesignScreen; };
  QFont font;
  font.setPixelSize(std::max(1, px(TitleFont)));
  const QFontMetrics titleMetrics(font);
  if (p) {
    p->setFont(font);
    p->setPen(Qt::black);
    p->drawText(px(Margin), px(TitleTop) + titleMetrics.ascent(), title);
  }
  font.setPixelSize(std::max(1, px(LegendFont)));
  const QFontMetrics metrics(font);
  if (p) p->setFont(font);
  int x = px(Margin), y = px(LegendTop);
  auto entry = legend.begin();
  for (int n = 1; n <= TraceSlots && entry != legend.end(); ++n) {
    if (header.FileTraceAddress[n - 1] == 0) continue;
    const QString& text = *entry++;
    const int item = px(Swatch + 3) + metrics.horizontalAdvance(text) + px(ItemGap);
    if (x > px(Margin) && x + item > imageWidth) {
      x = px(Margin);
      y += px(LegendRow);
    }
    if (p) {
      p->fillRect(x, y, px(Swatch), px(Swatch), TraceColor(n));
      p->setPen(TraceColor(n));
      p->drawText(x + px(Swatch + 3), y + metrics.ascent(), text);
    }
    x += item;
  }
  y += px(LegendRow);
  if (unit.isEmpty()) return y;
  if (p) {
    p->setPen(Qt::black);
    p->drawText(px(UnitLeft), y + metrics.ascent(), unit);
  }
  return y + px(LegendRow);
}

}  // namespace

QStringList RecordLegend(const RecordReader& reader) {
  const std::array<bool, TraceSlots> silent = SilentSlots(reader);
  QStringList legend;
  for (int n = 1; n <= TraceSlots; ++n) {
    const int address = reader.Header().FileTraceAddress[n - 1];
    if (address == 0) continue;
    legend << QString("station %1 (slot %2)%3")
                  .arg(address)
                  .arg(n)
                  .arg(silent[n - 1] ? ": no values" : "");
  }
  return legend;
}

QImage RecordChartImage(const RecordReader& reader, const std::string& name, int width,
                        const QString& unit) {
  const RecordHeader& header = reader.Header();
  const int64_t lines = reader.RecordCount();
  const int k = static_cast<int>(std::max<int64_t>(1, (lines + ViewPoints - 1) / ViewPoints));

  Buffer buffer(TraceBufferSize);
  const RecordReader::Block block = reader.ReadBlock(0, k, buffer.columns);
  if (block.broken) throw std::runtime_error("a line of the file is broken");

  TraceSeries series;
  for (int n = 1; n <= TraceSlots; ++n) {
    if (header.FileTraceAddress[n - 1] != 0) series.values[n] = buffer.values[n].data();
  }
  // Rounded up, so the canvas's rounded-down pixel width comes out at width exactly.
  const int screenWidth = (width * DesignScreen + DesignCanvas - 1) / DesignCanvas;
  TrendChart chart(screenWidth);
  chart.SetPointLabels(false);  // placed for the image below
  if (block.points < ViewPoints) chart.FitRun(block.points);
  const ValueRange range = ViewRange(buffer.columns, header.FileTraceAddress, 0, block.points);
  chart.FitRange(range.RangeMin, range.RangeMax);
  const TimeAxis axis{block.stamps};
  chart.RedrawChart(series, 0, block.points, &axis);

  const QImage& plot = chart.Image();
  const QString title = QString::fromStdString(name) + "   " +
                        StampText(block.stamps.empty() ? std::nullopt : block.stamps.front()) +
                        " to " + StampText(LastStamp(reader));
  const QStringList legend = RecordLegend(reader);
  // Laid out once to learn the band's height, then drawn.
  const int band = DrawBand(nullptr, screenWidth, plot.width(), header, legend, title, unit);
  QImage image(plot.width(), band + plot.height(), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter p(&image);
  DrawBand(&p, screenWidth, plot.width(), header, legend, title, unit);
  p.drawImage(0, band, plot);
  p.translate(0, band);
  DrawExportLabels(p, chart, series, block.points, axis);
  return image;
}

}  // namespace vidava::recorder
