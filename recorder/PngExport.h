#pragma once

#include <QImage>
#include <string>

namespace vidava::recorder {

// The Viewer's chart of a whole record file, thinned to the chart's width (every k-th line),
// drawn by the Recorder's chart class on an image width pixels wide. Throws std::runtime_error
// when the file cannot be read, is not a record file or has a broken line.
QImage RecordChartImage(const std::string& path, int width);

}  // namespace vidava::recorder
