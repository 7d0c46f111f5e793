#pragma once

#include <QImage>
#include <string>

namespace vidava::recorder {

class RecordReader;

// The Viewer's chart of an opened record file for a reader without the program, width pixels
// wide: every k-th line so that the file fits the chart's 600 points, a recording shorter
// than that spread over the chart's width; above the chart a title line (name, first and last
// time stamps) and a legend (each trace's colour with its slot and station). Drawn by the
// Recorder's chart class. Throws std::runtime_error when a line of the file is broken.
QImage RecordChartImage(const RecordReader& reader, const std::string& name, int width);

}  // namespace vidava::recorder
