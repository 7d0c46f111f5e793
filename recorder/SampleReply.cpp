// The window's side of each sample: a good reply's values go to the record file, and a
// completed cycle is written, labelled (with its time when it overran the sample time) and
// drawn.
#include <QLabel>
#include <QTime>

#include "recorder/VQRREC.h"
#include "recording/TimeOfDay.h"

namespace vidava::recorder {

void TVQR3::SampleRead(int slot, int pv, int sv) {
  AppendSampleFields(slot, pv, sv);
}

// Every used slot has answered: the cycle's values are drawn and written. The next tick
// starts the next cycle.
void TVQR3::CycleCompleted() {
  TRecorderState& s = state_;
  QString status = "Refresh Data Time : " + TimeOfDayText(QTime::currentTime());
  QString why;
  // Cycles longer than the sample time make the recording sparser than its header says.
  const std::optional<double> took = cycleClock_.CycleCompleted();
  if (took && *took > s.SampleSeconds) {
    const QString cycle = QString::fromStdString(CycleTimeText(*took));
    status += "  cycle " + cycle;
    why = QString(
              "The cycle took %1, longer than the %2 s sample time: points come less often "
              "than the sample time says.")
              .arg(cycle)
              .arg(s.SampleSeconds);
  }
  GetLabel->setText(status);
  GetLabel->setToolTip(why);
  WriteRecordLine();
  if (++s.PointCount > PagePoints) StartNewPage();
  if (s.PointCount == 1) {
    chart_.RangeMax = chart_.RangeMin = s.TraceBuffer[s.RecSlot][0];
    for (int n = s.RecSlot; n != 0; n = engine_.NextUsedSlot(n)) {
      chart_.RangeMax = std::max(chart_.RangeMax, s.TraceBuffer[n][0]);
      chart_.RangeMin = std::min(chart_.RangeMin, s.TraceBuffer[n][0]);
    }
    ComputeScale(0);
  } else {
    PlotNewest();
  }
}

// A full page (indices 0..600) starts again from its last cycle.
void TVQR3::StartNewPage() {
  TRecorderState& s = state_;
  s.PointCount = 1;
  for (int n = 1; n <= TraceSlots; ++n) {
    auto& trace = s.TraceBuffer[n];
    if (s.TraceAddress[n] != 0) trace[0] = trace[PagePoints];
    std::fill(trace.begin() + 1, trace.begin() + PagePoints + 1, 0);
  }
  ClearChart();
}

}  // namespace vidava::recorder
