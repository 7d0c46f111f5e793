// The window's side of each sample: a good reply's values go to the page and the record file,
// and a completed cycle is written, labelled (with its time when it overran the sample time)
// and drawn.
#include <QLabel>
#include <QSpinBox>
#include <QTime>

#include "recorder/VQRREC.h"
#include "recording/TimeOfDay.h"

namespace vidava::recorder {

void TVQR3::SampleRead(int slot, int pv, int sv) {
  page_.Store(slot, pv);
  AppendSampleFields(slot, pv, sv);
}

// Every used slot has answered: the cycle's values are drawn and written. The next tick
// starts the next cycle.
void TVQR3::CycleCompleted() {
  const int sampleSeconds = SampleTime->value();
  QString status = "Refresh Data Time : " + TimeOfDayText(QTime::currentTime());
  QString why;
  // Cycles longer than the sample time make the recording sparser than its header says.
  const std::optional<double> took = cycleClock_.CycleCompleted();
  if (took && *took > sampleSeconds) {
    const QString cycle = QString::fromStdString(CycleTimeText(*took));
    status += "  cycle " + cycle;
    why = QString(
              "The cycle took %1, longer than the %2 s sample time: points come less often "
              "than the sample time says.")
              .arg(cycle)
              .arg(sampleSeconds);
  }
  GetLabel->setText(status);
  GetLabel->setToolTip(why);
  WriteRecordLine();
  // A full page starts again from its last cycle.
  if (page_.CompleteCycle()) ClearChart();
  if (page_.Count() > 1) return PlotNewest();
  chart_.StartPage(Series());
  ShowChart();
}

}  // namespace vidava::recorder
