#pragma once

#include <QImage>
#include <QStringList>
#include <string>

namespace vidava::recorder {

class RecordReader;

// The Viewer's chart of an opened record file for a reader without the program, width pixels
// wide: every k-th line so that the file fits the chart's 600 points, a recording shorter
// than that spread over the chart's width; above the chart a title line (name, first and last
// time stamps) and a legend (RecordLegend, in each trace's colour). Drawn by the
// Recorder's chart class, with labels placed for the image (ExportLabels). unit titles the
// value axis when every trace is known to share it; empty: no title, as a guess would mislead.
// Throws std::runtime_error when a line of the file is broken.
QImage RecordChartImage(const RecordReader& reader, const std::string& name, int width,
                        const QString& unit = {});

// The legend's entries, one per recorded slot in slot order: "station 5 (slot 3)", and ": no
// values" after it when no line of the file holds a value of that station.
QStringList RecordLegend(const RecordReader& reader);

}  // namespace vidava::recorder
