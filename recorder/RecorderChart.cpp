// The window's side of the trend chart: feeds it the page's drawn slots and shows the result
// on ResultT and the scale in PRate.
#include <QCheckBox>
#include <QLabel>
#include <QTime>
#include <QToolButton>

#include "recorder/ChartCanvas.h"
#include "recorder/VQRREC.h"
#include "recording/TimeOfDay.h"

namespace vidava::recorder {

PerTrace<int> TVQR3::Stations() const {
  if (!InViewer(mode_)) return engine_.Addresses();
  PerTrace<int> shown{};
  for (int n = 1; n <= TraceSlots; ++n)
    shown[n] = AddRbt[n]->isChecked() ? viewer_.Header().FileTraceAddress[n - 1] : 0;
  return shown;
}

TraceSeries TVQR3::Series() const {
  return page_.Series(Stations());
}

void TVQR3::ShowChart() {
  PRate->setText(chart_.Rate());
  ResultT->SetImage(&chart_.Image());
}

void TVQR3::ClearChart() {
  chart_.ClearChart();
  ShowChart();
}

void TVQR3::PlotNewest() {
  chart_.PlotNewest(Series(), page_.Count(), TimeOfDayText(QTime::currentTime()));
  ShowChart();
}

void TVQR3::RedrawChart() {
  const TimeAxis* axis = DrawBt->isChecked() ? ViewerTimeAxis() : nullptr;
  chart_.RedrawChart(Series(), page_.Start(), page_.Count(), axis);
  ShowChart();
}

}  // namespace vidava::recorder
