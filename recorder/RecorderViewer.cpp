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
  if (Busy(mode_)) return;
  const QString chosen = Dialogs().OpenFileName(this, RecordFileFilter, "txt");
  if (!chosen.isEmpty()) viewPath_ = chosen;
  if (!chosen.isEmpty() && QFileInfo::exists(chosen)) return LoadRecordFile();
  if (!chosen.isEmpty()) Dialogs().Message(this, "File not exist,Can not open file !", "Message");
  StartBt->setEnabled(false);
  SelPl->hide();
  SetMode(RecorderMode::ViewerNoFile);
}

void TVQR3::LoadRecordFile() {
  page_.Restart();
  SetMode(RecorderMode::Loading);
  StartBt->setText("LOADING");
  RecordViewer::View view;
  try {
    view = viewer_.LoadRecordFile(viewPath_.toStdString(), page_.Columns());
    if (view.broken) ViewFailed(nullptr);
  } catch (const std::exception& error) {
    view.broken = true;
    ViewFailed(&error);
  }
  if (view.broken) {
    // START would show an empty chart under the last good file's label.
    StartBt->setEnabled(false);
    SelPl->hide();
    return ShowAddresses({0, 1, 0, 0, 0, 0, 0, 0, 0});
  }
  ApplyHeader(viewer_.Header());
  SetMode(RecorderMode::Viewing);
  TrackBar1->setVisible(view.trackVisible);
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
}

void TVQR3::ShowViewWindow() {
  const bool reposition = repositionPending_;
  const RecordViewer::Plan plan =
      viewer_.PlanView(SampleTime->value(), TrackBar1->value(), reposition);
  if (reposition) {
    // The track bar follows the window; its own change would only schedule this redraw again.
    const QSignalBlocker quiet(TrackBar1);
    TrackBar1->setValue(plan.position);
  }
  Timer1->stop();
  redrawPending_ = false;
  TrackBar1->setVisible(plan.trackVisible);
  if (plan.load) {
    StartBt->setText("LOADING");
    repositionPending_ = false;
  }
  RecordViewer::View view;
  try {
    view = viewer_.ShowViewWindow(plan, page_.Columns());
  } catch (const std::exception& error) {
    return ViewFailed(&error);
  }
  if (view.broken) return ViewFailed(nullptr);
  DrawView(view);
  if (plan.load) SetStartCaption("END VIEW", "End of display data");
}

void TVQR3::AddRbt1Click(int) {
  if (mode_ == RecorderMode::Viewing) ShowViewWindow();
}

const TimeAxis* TVQR3::ViewerTimeAxis() const {
  return viewerAxis_ ? &*viewerAxis_ : nullptr;
}

// The header's slots become the traces (a check box for each, shown in the address boxes) and
// its sample time the smallest the viewer offers; larger ones are whole multiples of it up to
// 120 s.
void TVQR3::ApplyHeader(const RecordHeader& header) {
  PerTrace<int> addresses{};
  for (int n = 1; n <= TraceSlots; ++n) {
    addresses[n] = header.FileTraceAddress[n - 1];
    AddRbt[n]->setVisible(addresses[n] != 0);
    AddRbt[n]->setChecked(addresses[n] != 0);
  }
  ShowAddresses(addresses);
  const int v = header.FileSampleTime;
  SampleTime->setRange(v, MaxSampleSeconds - MaxSampleSeconds % v);
  SampleTime->setSingleStep(v);
  SampleTime->setValue(v);
}

// The address boxes show the file's stations, or 1 and seven 0 after a failure.
void TVQR3::ShowAddresses(const PerTrace<int>& addresses) {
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

// The view's points, scaled to the range of the traces shown.
void TVQR3::DrawView(const RecordViewer::View& view) {
  page_.Show(view.start, view.PointCount);
  const ValueRange range =
      ViewRange(page_.Columns(), SlotsFromOne(Stations()), view.start, view.PointCount);
  chart_.FitRange(range.RangeMin, range.RangeMax);
  viewerAxis_ = TimeAxis{viewer_.Stamps()};
  RedrawChart();
}

}  // namespace vidava::recorder
