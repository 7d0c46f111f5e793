// The user's slot operations: select, connect, cancel, change the address; and the reset to no
// slot connected.
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"
#include "protocol/RegisterMap.h"
#include "serial/ISerialLink.h"
#include "ui/DialogService.h"

namespace vidava {

void TVQR2::ResetMonitor() {
  TMonitorState& s = state_;
  s.PollPhase = 0;
  s.IdentStep = 0;
  s.SelectedSlot = 1;
  s.ChartSlot = 0;
  s.ConnectedCount = 0;
  for (bool* flag : {&s.RescanRequested, &s.CodeAccepted, &s.FactoryShown,     &s.ShowDecimal,
                     &s.ReloadRequested, &s.EditorShown,  &s.ShowEditorOnLoad, &s.UnlockPending,
                     &s.TenthsEntry,     &s.WritePending, &s.Uploading,        &s.LoadRequested,
                     &s.Broadcasting,    &s.Downloading,  &s.SaveRequested,    &s.OpenRequested,
                     &s.AwaitingReply,   &s.ChartShown,   &s.BufferValid,      &s.InRequestStep})
    *flag = false;
  hooks_->ResetEditor();
  for (int slot = 1; slot <= SlotCount; ++slot) {
    s.SlotActive[slot] = s.SlotConnected[slot] = false;
    s.WriteAllowed[slot] = s.HasDecimal[slot] = s.TrendWrapped[slot] = false;
    s.TrendIndex[slot] = s.ErrorCount[slot] = s.RequestCount[slot] = s.TimeoutRun[slot] = 0;
    s.UnusableRun[slot] = 0;
    ShowCounters(slot);
  }
  PrepareChart();
  // With every count back at 0, an old failure's text would contradict the counters.
  ShowErrorMessage(" No Error", colors::Teal);
}

void TVQR2::SelectSlot(int slot) {
  hooks_->ShowFactory(false);
  if (state_.SlotConnected[slot]) {
    SelPanel->SetPenColor(colors::Lime);
    state_.SelectedSlot = slot;
    state_.ReloadRequested = true;
  } else {
    SelPanel->SetPenColor(colors::Silver);
  }
  PlaceRing(slot);
}

void TVQR2::Image1Click(int tag) {
  if (state_.SlotActive[tag] && tag != state_.SelectedSlot) SelectSlot(tag);
}

void TVQR2::RunStopBtClick(int tag) {
  if (tag <= SlotCount) {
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
  state_.RescanRequested = true;
  if (tag == state_.SelectedSlot) state_.ChartSlot = 0;
  state_.TrendIndex[tag] = 0;
  state_.TrendWrapped[tag] = false;
}

void TVQR2::ConnectSlot(int slot) {
  TMonitorState& s = state_;
  if (s.SlotConnected[slot]) return;
  ++s.ConnectedCount;
  s.TrendIndex[slot] = 0;
  s.TrendWrapped[slot] = false;
  s.SlotConnected[slot] = true;
  if (s.ConnectedCount > 1) {
    // The engine runs: the slot joins from the next identification sweep.
    s.RescanRequested = true;
    return;
  }
  for (int n = 1; n <= SlotCount; ++n) s.SlotAddress[n] = ComAddr[n]->value();
  s.SlotActive[slot] = true;
  SelectSlot(slot);
  s.ChartSlot = 0;
  s.PollPhase = 0;
  s.IdentStep = 0;
  s.PollSlot = slot;
  s.RequestAddress = s.SlotAddress[slot];
  s.ShowEditorOnLoad = true;
  SendRead(reg::ComWrite & 0xFF, 2);
  Timer1->start();
}

void TVQR2::CancelSlot(int slot) {
  TMonitorState& s = state_;
  if (!s.SlotConnected[slot]) return;
  s.TrendIndex[slot] = 0;
  s.SlotActive[slot] = false;
  s.SlotConnected[slot] = false;
  ClearSlot(slot);
  if (--s.ConnectedCount > 0) return;
  Timer1->stop();
  AbandonTransfer();
  if (s.ChartShown) HideChart();
  hooks_->HideEditor();
}

// With no controller left, a running upload or download must not carry on with the next one
// connected (a download would write the rest of the buffer into it).
void TVQR2::AbandonTransfer() {
  TMonitorState& s = state_;
  const bool downloading = s.Downloading;
  s.Uploading = s.LoadRequested = s.Downloading = s.WritePending = s.UnlockPending = false;
  s.TimeoutTicks = ReplyTimeoutTicks;
  HideUploadProgress();
  if (downloading) hooks_->DownloadEnded(s.Broadcasting);
  s.Broadcasting = false;
}

}  // namespace vidava
