// The window's side of the viewer: choosing a record file, loading it, and showing the part
// of it that the track bar, the sample time and the trace check boxes select.
#include <QCheckBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "recorder/VQRREC.h"
#include "ui/DialogService.h"

namespace vidava::recorder {

void TVQR3::OpenBt3Click() {
  DrawBt->setChecked(true);
  if (RecBt->isChecked()) {
    RecBt->setChecked(false);
    SaveBt->setEnabled(false);
    EnterViewerMode();
  }
  if (state_.Busy()) return;
  const QString chosen = Dialogs().OpenFileName(this, RecordFileFilter, "txt");
  if (!chosen.isEmpty()) viewPath_ = chosen;
  if (!chosen.isEmpty() && QFileInfo::exists(chosen)) return LoadRecordFile();
  if (!chosen.isEmpty()) Dialogs().Message(this, "File not exist,Can not open file !", "Message");
  StartBt->setEnabled(false);
  SelPl->hide();
  SetMode(RecorderMode::ViewerNoFile);
}

void TVQR3::LoadRecordFile() {
  state_.PointCount = 0;
  SetMode(RecorderMode::Loading);
  StartBt->setText("LOADING");
  RecordViewer::View view;
  try {
    view = viewer_.LoadRecordFile(viewPath_.toStdString(), RecordColumns());
    if (view.broken) ViewFailed(nullptr);
  } catch (const std::exception& error) {
    view.broken = true;
    ViewFailed(&error);
  }
  if (view.broken) {
    state_.TraceAddress = {0, 1, 0, 0, 0, 0, 0, 0, 0};
    // START would show an empty chart under the last good file's label.
    StartBt->setEnabled(false);
    SelPl->hide();
    return ShowFileAddresses();
  }
  ApplyHeader(viewer_.Header());
  SetMode(RecorderMode::Viewing);
  TrackBar1->setVisible(view.trackVisible);
  state_.PointCount = view.PointCount;
  {
    const QSignalBlocker quiet(TrackBar1);  // the first view is drawn below, not 200 ms later
    TrackBar1->setValue(0);
  }
  StartBt->setEnabled(true);
  SampleTime->setEnabled(true);
  RecBt->setEnabled(false);
  SelPl->show();
  DrawView(view);
  SetStartCaption("END VIEW", "End of display data");
  ShowFileAddresses();
}

void TVQR3::ShowViewWindow() {
  const bool reposition = state_.RepositionPending;
  const RecordViewer::Plan plan =
      viewer_.PlanView(state_.SampleSeconds, TrackBar1->value(), reposition);
  if (reposition) {
    // The track bar follows the window; its own change would only schedule this redraw again.
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(plan.position);
  }
  Timer1->stop();
  state_.RedrawPending = false;
  TrackBar1->setVisible(plan.trackVisible);
  if (plan.load) {
    StartBt->setText("LOADING");
    state_.RepositionPending = false;
  }
  RecordViewer::View view;
  try {
    view = viewer_.ShowViewWindow(plan, RecordColumns());
  } catch (const std::exception& error) {
    return ViewFailed(&error);
  }
  if (view.broken) return ViewFailed(nullptr);
  state_.PointCount = view.PointCount;
  DrawView(view);
  if (plan.load) SetStartCaption("END VIEW", "End of display data");
}

void TVQR3::ViewRange(int start) {
  std::array<int, TraceSlots> shown{};
  for (int n = 1; n <= TraceSlots; ++n) shown[n - 1] = state_.TraceAddress[n];
  const ValueRange range = recorder::ViewRange(RecordColumns(), shown, start, state_.PointCount);
  chart_.RangeMax = range.RangeMax;
  chart_.RangeMin = range.RangeMin;
}

void TVQR3::AddRbt1Click(int) {
  if (state_.Mode != RecorderMode::Viewing) return;
  ShowCheckedTraces();
  ShowViewWindow();
}

// The traces drawn: the file's stations whose check boxes are ticked.
void TVQR3::ShowCheckedTraces() {
  for (int n = 1; n <= TraceSlots; ++n) {
    state_.TraceAddress[n] = AddRbt[n]->isChecked() ? viewer_.Header().FileTraceAddress[n - 1] : 0;
  }
}

const TimeAxis* TVQR3::ViewerTimeAxis() const {
  return viewerAxis_ ? &*viewerAxis_ : nullptr;
}

TraceColumns TVQR3::RecordColumns() {
  TraceColumns columns;
  for (int n = 1; n <= TraceSlots; ++n) columns[n - 1] = state_.TraceBuffer[n];
  return columns;
}

// The header's slots become the traces (a check box for each) and its sample time the
// smallest the viewer offers; larger ones are whole multiples of it up to 120 s.
void TVQR3::ApplyHeader(const RecordHeader& header) {
  for (int n = 1; n <= TraceSlots; ++n) {
    const int address = header.FileTraceAddress[n - 1];
    state_.TraceAddress[n] = address;
    AddRbt[n]->setVisible(address != 0);
    AddRbt[n]->setChecked(address != 0);
  }
  const int v = header.FileSampleTime;
  SampleTime->setRange(v, MaxSampleSeconds - MaxSampleSeconds % v);
  SampleTime->setSingleStep(v);
  SampleTime->setValue(v);
  state_.SampleSeconds = v;
}

// The address boxes show the file's stations, or 1 and seven 0 after a failure.
void TVQR3::ShowFileAddresses() {
  const PerTrace<int> addresses = state_.TraceAddress;
  for (int n = 1; n <= TraceSlots; ++n) ComAddr[n]->setValue(addresses[n]);
}

// An unreadable file (error) or a broken one ends the viewing.
void TVQR3::ViewFailed(const std::exception* error) {
  if (error) {
    Dialogs().ShowError(this, QString::fromLocal8Bit(error->what()));
  } else {
    Dialogs().Message(this, "File Broken or Data incorrect!", "Message");
  }
  StopViewing();
}

void TVQR3::DrawView(const RecordViewer::View& view) {
  ViewRange(view.start);
  viewerAxis_ = TimeAxis{viewer_.Stamps()};
  RedrawChart(view.start);
}

}  // namespace vidava::recorder
