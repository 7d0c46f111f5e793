// What the window shows at the end of every exchange: its message, the counters, the run lamp
// after a failure.
#include <QLabel>

#include "monitor/ResultText.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"

namespace vidava::monitor {

void TVQR2::ExchangeEnded(int slot, int code) {
  if (code != 0) ShowErrorMessage(ResultText(code), colors::Red);
  ShowCounters(slot);
  if (code == 0) return;
  RunLED[slot]->SetBrushColor(engine_->Active(slot) ? colors::Red : colors::Grey);
}

void TVQR2::ShowCounters(int slot) {
  DoCnt[slot]->setText(QString::number(engine_->RequestCount(slot)));
  ErrCnt[slot]->setText(QString::number(engine_->ErrorCount(slot)));
}

void TVQR2::ShowErrorMessage(const QString& text, const QColor& color) {
  ErrMess->setText(text);
  // Screen readers and automation read the name, so it says what the line shows.
  ErrMess->setAccessibleName(text.trimmed());
  ErrMess->setStyleSheet(QString("QLabel { color: white; background: %1; }").arg(color.name()));
}

void TVQR2::ErrClearBt1MouseDown(int tag) {
  engine_->ClearCounters(tag);
  ShowCounters(tag);
  for (int n = 1; n <= SlotCount; ++n)
    if (engine_->ErrorCount(n) != 0) return;
  ShowErrorMessage("No Error", colors::Teal);
}

}  // namespace vidava::monitor
