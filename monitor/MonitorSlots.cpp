// The user's slot operations: select, connect, cancel, change the address; and the reset to no
// slot connected.
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "monitor/ParameterEditor.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/TrendChart.h"
#include "monitor/VQRMON.h"
#include "serial/ISerialLink.h"
#include "ui/DialogService.h"

namespace vidava::monitor {

void TVQR2::ResetMonitor() {
  for (int slot = 1; slot <= SlotCount; ++slot)
    engine_->AddressEntered(slot, ComAddr[slot]->value());
  engine_->Reset();
  ShowEditorOnLoad = false;
  editor_->ResetEditor();
  for (int slot = 1; slot <= SlotCount; ++slot) {
    chart_->ClearTrend(slot);
    ShowCounters(slot);
  }
  chart_->SetShown(false);
  chart_->Redraw();
  PrepareChart();
  // With every count back at 0, an old failure's text would contradict the counters.
  ShowErrorMessage(" No Error", colors::Teal);
}

void TVQR2::SelectSlot(int slot) {
  editor_->FactoryRule(false);
  if (engine_->Connected(slot)) {
    SelPanel->SetPenColor(colors::Lime);
    engine_->Select(slot);
  } else {
    SelPanel->SetPenColor(colors::Silver);
  }
  PlaceRing(slot);
}

void TVQR2::Image1Click(int tag) {
  if (engine_->Active(tag) && tag != engine_->SelectedSlot()) SelectSlot(tag);
}

void TVQR2::RunStopBtClick(int tag) {
  if (tag <= SlotCount) {
    // The first slot opens the port anew; when that fails the user has been told.
    if (engine_->ConnectedCount() == 0 && !ReopenPort()) return;
    // Requests to a closed port would go nowhere: say so instead of pretending to connect.
    if (!link_->Open()) {
      Dialogs().Message(this, "COM port did not exist", "Warning");
      return;
    }
    RunLED[tag]->SetBrushColor(colors::Lime);
    ConnectSlot(tag);
  } else {
    CancelSlot(tag - SlotCount);
  }
}

void TVQR2::ComAddr1Change(int tag) {
  engine_->AddressEntered(tag, ComAddr[tag]->value());
  chart_->ClearTrend(tag);
}

void TVQR2::ConnectSlot(int slot) {
  if (engine_->Connected(slot)) return;
  chart_->ClearTrend(slot);
  // Another slot connected already: this one joins from the next identification sweep.
  if (!engine_->Connect(slot)) return;
  SelectSlot(slot);
  chart_->Redraw();
  ShowEditorOnLoad = true;
  Timer1->start();
}

void TVQR2::CancelSlot(int slot) {
  if (!engine_->Connected(slot)) return;
  chart_->ClearTrend(slot);
  ShowCancelled(slot, engine_->Cancel(slot));
}

// The engine dropped a slot whose controller stopped answering.
void TVQR2::SlotDropped(int slot) {
  chart_->ClearTrend(slot);
  ShowCancelled(slot, engine_->ConnectedCount());
}

void TVQR2::ShowCancelled(int slot, int connectedLeft) {
  ClearSlot(slot);
  if (connectedLeft > 0) return;
  Timer1->stop();
  if (chart_->Shown()) HideChart();
  HideEditor();
}

void TVQR2::ShowEditor() {
  editor_->ShowEditorRule();
  DrawBt->show();
}

void TVQR2::HideEditor() {
  editor_->HideEditorRule();
  DrawBt->hide();
}

}  // namespace vidava::monitor
