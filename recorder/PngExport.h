#pragma once

#include <QImage>

namespace vidava {

class RecordReader;

// The Viewer's chart of an opened record file, thinned to the chart's width (every k-th
// line), drawn by the Recorder's chart class on an image width pixels wide. Throws
// std::runtime_error when the file cannot be read or has a broken line.
QImage RecordChartImage(const RecordReader& reader, int width);

}  // namespace vidava
