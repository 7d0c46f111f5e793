// The Recorder's two modes, START and STOP, and the controls that follow them.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include "recorder/VQRREC.h"
#include "recording/TimeOfDay.h"
#include "serial/ISerialLink.h"
#include "ui/ColourPanel.h"

namespace vidava::recorder {
namespace {

const QColor Lime(0x00, 0xFF, 0x00);
const QColor Red(0xFF, 0x00, 0x00);
constexpr int ViewerRedrawDelayMs = 200;

}  // namespace

void TVQR3::RecBtClick() {
  const bool fromViewer = DrawBt->isChecked();
  RecBt->setChecked(true);
  if (!fromViewer) return;
  EnterRecorderMode();
  ClearChart();
}

void TVQR3::StartBtClick() {
  switch (mode_) {
    case RecorderMode::RecorderIdle:
      return StartRecording();
    case RecorderMode::Recording:
      return StopRecording();
    case RecorderMode::Viewing:
      return StopViewing();
    case RecorderMode::ViewerStopped:
      return ResumeViewing();
    case RecorderMode::ViewerNoFile:
    case RecorderMode::Loading:
      return;
  }
}

void TVQR3::EnterRecorderMode() {
  if (!link_->Open()) OpenPort();
  FinishRecordFile();
  SelPl->hide();
  SaveBt->setChecked(false);
  DrawBt->setChecked(false);
  RecBt->setChecked(true);
  for (QWidget* control : {static_cast<QWidget*>(DrawBt), static_cast<QWidget*>(RecBt),
                           static_cast<QWidget*>(StartBt)})
    control->setEnabled(true);
  saving_.Disarm();
  chart_.ResetTimeRows();
  repositionPending_ = false;
  page_.Restart();
  ResetSampleTime();
  SampleTime->setEnabled(true);
  TrackBar1->hide();
  TimeLabel->setText("Test Start Time : ");
  GetLabel->setText("Refresh Data Time : ");
  TimeLabel->show();
  GetLabel->show();
  StopRecording();
  PaintAddressBoxes(Qt::white);
  ClearChart();
}

void TVQR3::EnterViewerMode() {
  if (link_->Open()) link_->SetOpen(false);
  FinishRecordFile();
  Timer1->stop();
  SaveBt->setEnabled(false);
  StartBt->setEnabled(false);
  DrawBt->setEnabled(true);
  RecBt->setEnabled(true);
  RecBt->setChecked(false);
  DrawBt->setChecked(true);
  saving_.Disarm();
  SaveBt->setChecked(false);
  engine_.Stop();
  SetMode(RecorderMode::ViewerNoFile);
  chart_.ResetTimeRows();
  repositionPending_ = false;
  page_.Restart();
  SampleTime->setEnabled(false);
  SampleTime->setMinimum(1);
  SampleTime->setSingleStep(1);
  TrackBar1->hide();
  TimeLabel->hide();
  GetLabel->hide();
  PaintAddressBoxes(Qt::white);
  EnableAddressBoxes(false);
  ClearChart();
}

void TVQR3::StartRecording() {
  SetMode(RecorderMode::Recording);
  page_.Restart();
  PaintAddressBoxes(Qt::white);
  // The port is opened anew here, with its reply timer: it may not have opened with the
  // window, or its device hung up since (nothing could be recorded then), or the user is told
  // that it is gone.
  if (!engine_.Start(AddressBoxes()) || !ReopenPort()) {
    engine_.Stop();
    return SetMode(RecorderMode::RecorderIdle);
  }
  DrawBt->setEnabled(false);
  SaveBt->setEnabled(false);
  CreateRecordFile();
  TimeLabel->setText("Test Start Time : " + TimeOfDayText(QTime::currentTime()));
  SetStartCaption("STOP", "End of getting data");
  SampleTime->setEnabled(false);
  EnableAddressBoxes(false);
  Timer1->setInterval(SampleTime->value() * 1000);
  ClearChart();
  if (!engine_.RecAwaitingReply()) engine_.SendSampleRequest();
  if (mode_ == RecorderMode::Recording)
    Timer1->start();  // the first request may have found the link failed
}

void TVQR3::StopRecording() {
  Timer1->stop();
  SaveBt->setEnabled(true);
  DrawBt->setEnabled(true);
  FinishRecordFile();
  engine_.Stop();
  SetMode(RecorderMode::RecorderIdle);
  SetStartCaption("START", "Start record/View");
  SampleTime->setEnabled(true);
  EnableAddressBoxes(true);
}

void TVQR3::StopViewing() {
  RecBt->setEnabled(true);
  Timer1->stop();
  TrackBar1->hide();
  SampleTime->setEnabled(false);
  SetMode(RecorderMode::ViewerStopped);
  SetStartCaption("START", "Start record/View");
  ClearChart();
  EnableAddressBoxes(true);
}

// The file shown before END VIEW, shown again at the same position, with the traces its
// check boxes allow.
void TVQR3::ResumeViewing() {
  SetMode(RecorderMode::Viewing);
  page_.Restart();
  RecBt->setEnabled(false);
  SampleTime->setEnabled(true);
  EnableAddressBoxes(false);
  SetStartCaption("END VIEW", "End of display data");
  ShowViewWindow();
}

// In Viewer mode the boxes show the file's stations; what is drawn follows the file and the
// trace check boxes, never a box changed there.
void TVQR3::ComAddrChange(int tag) {
  if (!InViewer(mode_)) PaintAddressBox(tag + 1, Qt::white);
}

PerTrace<int> TVQR3::AddressBoxes() const {
  PerTrace<int> addresses{};
  for (int n = 1; n <= TraceSlots; ++n) addresses[n] = ComAddr[n]->value();
  return addresses;
}

void TVQR3::SampleTimeChange() {
  if (mode_ != RecorderMode::Viewing) return;
  repositionPending_ = true;
  TrackBar1Change();
}

void TVQR3::TrackBar1Change() {
  // A drag redraws once, when it has come to rest.
  Timer1->stop();
  redrawPending_ = true;
  Timer1->setInterval(ViewerRedrawDelayMs);
  Timer1->start();
}

// The panel behind START shows whether the window is busy.
void TVQR3::SetMode(RecorderMode mode) {
  mode_ = mode;
  BackGndP->SetColour(Busy(mode_) ? Red : Lime);
}

void TVQR3::SetStartCaption(const QString& caption, const QString& hint) {
  StartBt->setText(caption);
  StartBt->setToolTip(hint);
}

// The colour goes on the box's text field, which fills its own background: a new palette on
// the spin box itself would give it new entries in the style's pixmap cache at every change.
QLineEdit* TVQR3::AddressField(int slot) const {
  return ComAddr[slot]->findChild<QLineEdit*>();
}

QColor TVQR3::AddressBoxColor(int slot) const {
  return AddressField(slot)->palette().color(QPalette::Base);
}

void TVQR3::PaintAddressBox(int slot, const QColor& color) {
  QPalette colors = AddressField(slot)->palette();
  colors.setColor(QPalette::Base, color);
  AddressField(slot)->setPalette(colors);
}

void TVQR3::PaintAddressBoxes(const QColor& color) {
  for (int n = 1; n <= TraceSlots; ++n) PaintAddressBox(n, color);
}

void TVQR3::EnableAddressBoxes(bool enabled) {
  for (int n = 1; n <= TraceSlots; ++n) ComAddr[n]->setEnabled(enabled);
}

void TVQR3::ResetSampleTime() {
  SampleTime->setRange(1, 120);
  SampleTime->setSingleStep(1);
  SampleTime->setValue(1);
}

}  // namespace vidava::recorder
