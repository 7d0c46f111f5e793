// The window's side of the trend chart: feeds it TraceBuffer's used slots and shows the
// result on ResultT and the scale in PRate.
#include <QLabel>
#include <QTime>
#include <QToolButton>

#include "recorder/ChartCanvas.h"
#include "recorder/VQRREC.h"
#include "recording/TimeOfDay.h"

namespace vidava::recorder {

TraceSeries TVQR3::Series() const {
  TraceSeries series;
  for (int n = 1; n <= TraceSlots; ++n) {
    if (state_.TraceAddress[n] != 0) series.values[n] = state_.TraceBuffer[n].data();
  }
  return series;
}

void TVQR3::ShowChart() {
  PRate->setText(chart_.Rate());
  ResultT->SetImage(&chart_.Image());
}

void TVQR3::ClearChart() {
  chart_.ClearChart();
  ShowChart();
}

void TVQR3::ComputeScale(int start) {
  chart_.ComputeScale(Series(), start);
  ShowChart();
}

void TVQR3::PlotNewest() {
  chart_.PlotNewest(Series(), state_.PointCount, TimeOfDayText(QTime::currentTime()));
  ShowChart();
}

void TVQR3::RedrawChart(int start) {
  const TimeAxis* axis = DrawBt->isChecked() ? ViewerTimeAxis() : nullptr;
  chart_.RedrawChart(Series(), start, state_.PointCount, axis);
  ShowChart();
}

}  // namespace vidava::recorder
