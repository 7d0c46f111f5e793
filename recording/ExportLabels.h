#pragma once

#include "recording/TrendChart.h"

class QPainter;

namespace vidava::recorder {

// The point labels of an exported chart, for a reader without the program: each trace's value
// at the first point and at every labelled point, moved apart where traces meet (or left out
// where they would stray from their trace), and each labelled line's time centred under its
// grid line, none cut at the image's edges. Drawn by p, whose origin is the chart's top-left,
// over a chart redrawn without labels of its own (point labels off) from point 0.
void DrawExportLabels(QPainter& p, const TrendChart& chart, const TraceSeries& series,
                      int pointCount, const TimeAxis& axis);

}  // namespace vidava::recorder
