// The record file and the viewer's file loading: the window calls these from START, each
// good reply, each completed cycle, STOP and the mode changes. Placeholders until the record
// file is written and read.
#include <QToolButton>

#include "recorder/VQRREC.h"

namespace vidava {

void TVQR3::SaveBtClick() {
  SaveBt->setChecked(false);
}

void TVQR3::CreateRecordFile() {}

void TVQR3::AppendSampleFields(int, int, int) {}

void TVQR3::WriteRecordLine() {}

void TVQR3::FinishRecordFile() {}

void TVQR3::DisarmSaving() {}

void TVQR3::OpenBt3Click() {
  DrawBt->setChecked(true);
  if (RecBt->isChecked()) {
    RecBt->setChecked(false);
    SaveBt->setEnabled(false);
    EnterViewerMode();
  }
  if (BackgroundBusy()) return;
  LoadRecordFile();
}

void TVQR3::LoadRecordFile() {}

void TVQR3::ShowViewWindow() {
  state_.RedrawPending = false;
}

void TVQR3::AddRbt1Click(int) {}

const TimeAxis* TVQR3::ViewerTimeAxis() const {
  return nullptr;
}

}  // namespace vidava
