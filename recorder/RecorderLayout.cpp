// Building and placing the Recorder's controls. Everything is drawn for an 800 x 600 screen and
// scaled by ScaleWidth() / 800, centred on a screen wider than 4:3 (the tool bar spans the
// whole width).
#include <QCheckBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include "recorder/ChartCanvas.h"
#include "recorder/LoopAnalysis.h"
#include "recorder/VQRREC.h"
#include "ui/ColourPanel.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava::recorder {
namespace {

// Design units of the 800 x 600 layout. Rects placed on the window go through ContentRect. Rects
// marked as inside a parent are relative to that parent, so they go through ScaledRect only.
constexpr int ToolBarHeight = 42;
constexpr QRect BackGndPRect{8, 48, 114, 44};
constexpr QRect StartBtRect{7, 8, 100, 28};  // inside BackGndP
constexpr int RowTop = 100;
constexpr int RowPitch = 28;
constexpr QRect PanelRect{4, RowTop, 62, 22};
constexpr QRect ComAddrRect{68, RowTop, 42, 22};
// One 28-unit row per slot, starting at RowTop, so each check box sits beside its slot's Panel and
// ComAddr.
constexpr QRect SelPlRect{112, RowTop, 16, RowPitch* TraceSlots};
constexpr QRect AddRbtRect{0, 3, 16, 16};  // inside SelPl, one row per slot
constexpr QRect PSampleTimeRect{4, 330, 106, 20};
constexpr QRect SampleTimeRect{4, 352, 70, 26};
constexpr QRect SecPlRect{76, 354, 34, 22};
constexpr QRect PPropotionRect{4, 386, 106, 20};
constexpr QRect PRateRect{4, 408, 106, 22};
// The 450-unit height is the most the chart gets: Layout cuts it down to fit the window.
constexpr QRect ResultTRect{130, 53, 650, 450};
constexpr int LabelRowHeight = 22;
// Measured from the content's left edge. It splits the row under the chart between TimeLabel, to
// its left, and GetLabel, to its right.
constexpr int GetLabelLeft = 460;

QLabel* Caption(QWidget* parent, const QString& text, const QColor& background) {
  auto* label = new QLabel(text, parent);
  label->setAlignment(Qt::AlignCenter);
  label->setFrameShape(QFrame::Panel);
  label->setFrameShadow(QFrame::Raised);
  label->setAutoFillBackground(true);
  QPalette colors = label->palette();
  colors.setColor(QPalette::Window, background);
  // Dark backgrounds get white text and light ones black. Pure red has a lightness of 127 and gets
  // white; white has 255 and gets black.
  colors.setColor(QPalette::WindowText, background.lightness() < 160 ? Qt::white : Qt::black);
  label->setPalette(colors);
  return label;
}

// Spin edits move by their arrows only: typed text could hold no number.
QSpinBox* ArrowsOnly(QWidget* parent, int minimum, int maximum, int value) {
  auto* box = new QSpinBox(parent);
  box->setRange(minimum, maximum);
  box->setValue(value);
  // The spin box's own line edit, the same field that AddressField later colours.
  auto* text = box->findChild<QLineEdit*>();
  text->setReadOnly(true);
  text->setAutoFillBackground(true);  // shows the colour an address box is painted with
  box->setAlignment(Qt::AlignRight);
  return box;
}

// Each button is appended to the bar in call order, so the order of the calls in CreateToolBar is
// the order shown on screen.
QToolButton* ToolButton(QToolBar* bar, const QIcon& icon, const QString& hint, bool checkable) {
  auto* button = new QToolButton(bar);
  button->setIcon(icon);
  button->setToolTip(hint);
  button->setCheckable(checkable);
  button->setIconSize(QSize(32, 32));
  bar->addWidget(button);
  return button;
}

}  // namespace

// The controls must exist before Layout and ConnectHandlers reach them. LoopAnalysis is built
// after them from the window itself and supplies AnalyseBt.
void TVQR3::CreateControls() {
  CreateToolBar();
  CreateStartControls();
  CreateAddressControls();
  CreateSampleControls();
  CreateChartControls();
  Analysis = new LoopAnalysis(*this);
  AnalyseBt = Analysis->Button();
  // One timer serves both modes: sample ticks while recording, and the delayed redraw while
  // viewing.
  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
}

void TVQR3::CreateToolBar() {
  ToolBar1 = Named(new QToolBar(this), "ToolBar1", "Recorder tools");
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(QSize(32, 32));
  RecBt = Named(ToolButton(ToolBar1, QIcon(":/icons/recorder.png"), "Recorder", true), "RecBt",
                "Recorder");
  DrawBt = Named(ToolButton(ToolBar1, style()->standardIcon(QStyle::SP_FileDialogContentsView),
                            "Viewer", true),
                 "DrawBt", "Viewer");
  ToolBar1->addSeparator();
  SaveBt = Named(ToolButton(ToolBar1, style()->standardIcon(QStyle::SP_DialogSaveButton),
                            "Save to File", true),
                 "SaveBt", "Save to File");
  ToolBar1->addSeparator();
  ExitBt3 = Named(ToolButton(ToolBar1, QIcon(":/icons/exit.png"), "Exit Program", false), "ExitBt3",
                  "Exit Program");
}

void TVQR3::CreateStartControls() {
  // Starts in the window's colour; SetMode later paints it lime or red.
  BackGndP = Named(new ColourPanel(palette().color(QPalette::Window), this), "BackGndP",
                   "Recording state");
  // A child of BackGndP, so StartBtRect is relative to that panel.
  StartBt = Named(new QPushButton("START", BackGndP), "StartBt");
  StartBt->setToolTip("Start Record/View");
}

void TVQR3::CreateAddressControls() {
  SelPl = Named(new QWidget(this), "SelPl", "Traces shown");
  for (int n = 1; n <= TraceSlots; ++n) {
    Panel[n] = Named(Caption(this, QString("Address %1").arg(n), TraceColor(n)),
                     QString("Panel%1").arg(n));
    // Addresses run from 0 to 255. Slot 1 starts at 1 and every other slot at 0.
    ComAddr[n] = Named(ArrowsOnly(this, 0, 255, n == 1 ? 1 : 0), QString("ComAddr%1").arg(n),
                       QString("Address of slot %1").arg(n));
    AddRbt[n] =
        Named(new QCheckBox(SelPl), QString("AddRbt%1").arg(n), QString("Show trace %1").arg(n));
    // Every trace starts checked. ApplyHeader later hides and unchecks the slots whose file
    // address is 0.
    AddRbt[n]->setChecked(true);
    AddRbt[n]->setToolTip(QString("Select/Unselect Trace %1").arg(n));
  }
}

void TVQR3::CreateSampleControls() {
  PSampleTime =
      Named(Caption(this, "Sample Time", palette().color(QPalette::Button)), "PSampleTime");
  // Matches ResetSampleTime: 1 to 120 s, starting at 1.
  SampleTime = Named(ArrowsOnly(this, 1, 120, 1), "SampleTime", "Sample time in seconds");
  SecPl = Named(Caption(this, "SEC", palette().color(QPalette::Button)), "SecPl");
  PPropotion = Named(Caption(this, "Proportion", palette().color(QPalette::Button)), "PPropotion");
  // A starting caption until ShowChart writes the chart's own rate here.
  PRate = Named(Caption(this, "1 : 10", Qt::white), "PRate", "Chart scale");
}

void TVQR3::CreateChartControls() {
  ResultT = Named(new ChartCanvas(this), "ResultT", "Trend chart");
  TimeLabel = Named(new QLabel("Start Time :", this), "TimeLabel");
  GetLabel = Named(new QLabel("Data Get Time :", this), "GetLabel");
  TrackBar1 = Named(new QSlider(Qt::Horizontal, this), "TrackBar1", "View position");
  TrackBar1->setRange(0, PagePoints);
  TrackBar1->setTickPosition(QSlider::NoTicks);
}

void TVQR3::Layout() {
  // The tool bar takes the whole window width, not just the centred content area.
  ToolBar1->setGeometry(0, 0, width(), Scaled(ToolBarHeight));
  for (QToolButton* button : {RecBt, DrawBt, SaveBt, ExitBt3})
    button->setFixedSize(Scaled(39), Scaled(38));
  BackGndP->setGeometry(ContentRect(BackGndPRect));
  StartBt->setGeometry(ScaledRect(StartBtRect));
  SelPl->setGeometry(ContentRect(SelPlRect));
  for (int n = 1; n <= TraceSlots; ++n) {
    // Slot 3, for example, is moved down 56 units, which puts its Panel at 156.
    const int dy = RowPitch * (n - 1);
    Panel[n]->setGeometry(ContentRect(PanelRect.translated(0, dy)));
    ComAddr[n]->setGeometry(ContentRect(ComAddrRect.translated(0, dy)));
    // ScaledRect here because the box lives inside SelPl. Slot n's box lies 3 + 28(n - 1) units
    // below SelPl's top, level with its row.
    AddRbt[n]->setGeometry(ScaledRect(AddRbtRect.translated(0, dy)));
  }
  PSampleTime->setGeometry(ContentRect(PSampleTimeRect));
  SampleTime->setGeometry(ContentRect(SampleTimeRect));
  SecPl->setGeometry(ContentRect(SecPlRect));
  PPropotion->setGeometry(ContentRect(PPropotionRect));
  PRate->setGeometry(ContentRect(PRateRect));

  // A window shorter than the screen (a task bar, a title bar) leaves less height than the
  // chart's 450 design units: the chart then shrinks to the height there is.
  QRect chart = ContentRect(ResultTRect);
  const int labelRow = Scaled(LabelRowHeight);
  // With a chart top of 53 and a label row of 22, a 560-pixel window keeps all 450, since 485 is
  // available. A 500-pixel window gives 425. The max keeps the height positive on a tiny window.
  chart.setHeight(std::max(1, std::min(chart.height(), height() - chart.top() - labelRow)));
  ResultT->setGeometry(chart);
  // TimeLabel, GetLabel and TrackBar1 share the row under the chart. The mode changes show either
  // the two labels or the track bar.
  const int labelTop = chart.bottom() + 1;
  const int getLeft = ContentLeft() + Scaled(GetLabelLeft);
  TimeLabel->setGeometry(chart.left(), labelTop, getLeft - chart.left(), labelRow);
  GetLabel->setGeometry(getLeft, labelTop, chart.right() - getLeft, labelRow);
  TrackBar1->setGeometry(chart.left(), labelTop, chart.width(), labelRow);
  // The analysis controls go below the label row.
  Analysis->Place(chart, labelTop + labelRow);
}

void TVQR3::ConnectHandlers() {
  connect(RecBt, &QToolButton::clicked, this, &TVQR3::RecBtClick);
  connect(DrawBt, &QToolButton::clicked, this, &TVQR3::OpenBt3Click);
  connect(SaveBt, &QToolButton::clicked, this, &TVQR3::SaveBtClick);
  connect(ExitBt3, &QToolButton::clicked, this, &TVQR3::ExitBt3Click);
  connect(StartBt, &QPushButton::clicked, this, &TVQR3::StartBtClick);
  for (int n = 1; n <= TraceSlots; ++n) {
    // The handlers take zero-based tags while the arrays are indexed from 1; ComAddrChange adds
    // the 1 back.
    connect(ComAddr[n], &QSpinBox::valueChanged, this, [this, n] { ComAddrChange(n - 1); });
    connect(AddRbt[n], &QCheckBox::clicked, this, [this, n] { AddRbt1Click(n - 1); });
  }
  connect(SampleTime, &QSpinBox::valueChanged, this, &TVQR3::SampleTimeChange);
  // Each value change, including every step of a drag, restarts the 200 ms redraw delay in
  // TrackBar1Change.
  connect(TrackBar1, &QSlider::valueChanged, this, &TVQR3::TrackBar1Change);
  connect(Timer1, &QTimer::timeout, this, &TVQR3::Timer1Timer);
}

}  // namespace vidava::recorder
