// Building and placing the Tuning window's controls: drawn for an 800 x 600 screen, scaled by
// ScaleWidth() / 800 and centred on a screen wider than 4:3.
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>

#include "tuner/TunePlot.h"
#include "tuner/VQRTUNE.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava::tuner {
namespace {

// Labels sit at x 8 with this width, leaving 8 px before the fields at x 104.
constexpr int LabelWidth = 96;
constexpr QRect FieldRect{104, 8, 88, 24};  // the first field; the others below it
// Fields sit at y 8, 38, 68 and 98. The last one ends at 122, above the START and STOP row at 134.
constexpr int FieldPitch = 30;
constexpr QRect StartBtRect{8, 134, 88, 30};
constexpr QRect StopBtRect{104, 134, 88, 30};
// The controls column spans x 8..192. The results column starts at x 200 and is 592 wide, so it
// ends 8 px inside the 800 design width.
constexpr QRect WriteBtRect{8, 366, 184, 30};
constexpr QRect VerifyStepRect{104, 522, 88, 24};
constexpr QRect VerifyBtRect{8, 552, 184, 30};
constexpr QRect StatusRect{200, 8, 592, 24};
constexpr QRect ChartRect{200, 36, 592, 298};
constexpr QRect ModelRect{200, 338, 592, 24};
constexpr QRect TableRect{200, 366, 592, 150};
constexpr QRect ResultRect{200, 522, 592, 72};

// Builds a read-only table. Columns stretch across the width, row numbers are hidden, and whole
// rows are selected one at a time.
QTableWidget* Table(QWidget* parent, const QStringList& columns) {
  auto* table = new QTableWidget(0, static_cast<int>(columns.size()), parent);
  table->setHorizontalHeaderLabels(columns);
  table->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  table->verticalHeader()->hide();
  table->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table->setSelectionBehavior(QAbstractItemView::SelectRows);
  table->setSelectionMode(QAbstractItemView::SingleSelection);
  return table;
}

// Percent fields show whole numbers, and the others show tenths. The range is set before the
// value, so the value is kept within it.
QDoubleSpinBox* Field(QWidget* parent, double low, double high, double value,
                      const QString& suffix) {
  auto* box = new QDoubleSpinBox(parent);
  box->setRange(low, high);
  box->setDecimals(suffix == " %" ? 0 : 1);
  box->setValue(value);
  box->setSuffix(suffix);
  box->setAlignment(Qt::AlignRight);
  return box;
}

}  // namespace

// Both Create steps must run before the connects, because they create the buttons being connected.
void TVQR5::CreateControls() {
  CreateSetupControls();
  CreateResultControls();
  connect(TuneStartBt, &QPushButton::clicked, this, &TVQR5::TuneStartBtClick);
  connect(TuneStopBt, &QPushButton::clicked, this, &TVQR5::TuneStopBtClick);
  connect(TuneWriteBt, &QPushButton::clicked, this, &TVQR5::TuneWriteBtClick);
  connect(TuneVerifyBt, &QPushButton::clicked, this, &TVQR5::TuneVerifyBtClick);
}

// Every control gets an object name through Named. Layout finds each field's label by that name
// with "Label" appended.
void TVQR5::CreateSetupControls() {
  TuneAddr = Named(new QSpinBox(this), "TuneAddr", "Station address");
  TuneAddr->setRange(1, 255);
  TuneAddr->setAlignment(Qt::AlignRight);
  TuneFrom = Named(Field(this, 0, 100, 20, " %"), "TuneFrom", "Output before the step");
  TuneTo = Named(Field(this, 0, 100, 60, " %"), "TuneTo", "Output after the step");
  TuneLimit = Named(Field(this, -200, 2000, 250, " °"), "TuneLimit", "PV limit");
  TuneStartBt = Named(new QPushButton("START", this), "TuneStartBt");
  TuneStartBt->setToolTip("Step test: hold the first output, step to the second");
  TuneStopBt = Named(new QPushButton("STOP", this), "TuneStopBt");
  TuneStopBt->setToolTip("End the test and put the controller back");
  TuneWriteBt = Named(new QPushButton("Write to controller", this), "TuneWriteBt");
  TuneVerifyStep = Named(Field(this, -100, 100, 5, " °"), "TuneVerifyStep", "Verify step");
  TuneVerifyBt = Named(new QPushButton("Verify", this), "TuneVerifyBt");
  TuneVerifyBt->setToolTip("A set-value step in PID mode, and back once settled");
  // Each label name must be the field's object name plus "Label". If it is not, Layout's findChild
  // returns null and setGeometry is called through it.
  const std::pair<const char*, const char*> captions[] = {{"TuneAddrLabel", "Station"},
                                                          {"TuneFromLabel", "Output before"},
                                                          {"TuneToLabel", "Output after"},
                                                          {"TuneLimitLabel", "PV limit"}};
  // The labels are not kept in members; they live as children of the window and are found again by
  // name.
  for (const auto& [name, text] : captions) Named(new QLabel(text, this), name);
  Named(new QLabel("Verify step", this), "TuneVerifyStepLabel");
}

void TVQR5::CreateResultControls() {
  TuneStatus = Named(new QLabel("Set the station and the outputs, then START.", this), "TuneStatus",
                     "Test status");
  TuneStatus->setFrameShape(QFrame::Panel);
  TuneStatus->setFrameShadow(QFrame::Sunken);
  TuneChart = Named(new TunePlot(this), "TuneChart", "PV and output against time");
  TuneModel = Named(new QLabel(this), "TuneModel", "Fitted process model");
  TuneTable = Named(Table(this, {"Rule", "Prop. band", "Integral", "Derivative", "KP", "KI", "KD"}),
                    "TuneTable", "Suggested settings");
  TuneResult = Named(Table(this, {"Verify", "Rise", "Overshoot", "Settling", "IAE"}), "TuneResult",
                     "Verify results");
  // The results table only displays figures. Its first column fits its "latest:" or "previous:"
  // text.
  TuneResult->setSelectionMode(QAbstractItemView::NoSelection);
  TuneResult->horizontalHeader()->setSectionResizeMode(0, QHeaderView::ResizeToContents);
}

// Layout must run after CreateControls, since it uses every member and looks up the labels by
// name.
void TVQR5::Layout() {
  QWidget* const fields[] = {TuneAddr, TuneFrom, TuneTo, TuneLimit};
  for (int row = 0; row < 4; ++row) {
    QWidget* field = fields[row];
    const QRect rect = FieldRect.translated(0, row * FieldPitch);
    field->setGeometry(ContentRect(rect));
    findChild<QLabel*>(field->objectName() + "Label")
        ->setGeometry(ContentRect({8, rect.y(), LabelWidth, rect.height()}));
  }
  TuneStartBt->setGeometry(ContentRect(StartBtRect));
  TuneStopBt->setGeometry(ContentRect(StopBtRect));
  TuneWriteBt->setGeometry(ContentRect(WriteBtRect));
  TuneVerifyStep->setGeometry(ContentRect(VerifyStepRect));
  findChild<QLabel*>("TuneVerifyStepLabel")
      ->setGeometry(ContentRect({8, VerifyStepRect.y(), LabelWidth, VerifyStepRect.height()}));
  TuneVerifyBt->setGeometry(ContentRect(VerifyBtRect));
  TuneStatus->setGeometry(ContentRect(StatusRect));
  TuneChart->setGeometry(ContentRect(ChartRect));
  TuneModel->setGeometry(ContentRect(ModelRect));
  TuneTable->setGeometry(ContentRect(TableRect));
  // A window shorter than the screen leaves less height: the results take what there is.
  QRect result = ContentRect(ResultRect);
  // The height is capped at what is left below the table's top and is never below 1. For example,
  // if the scaled rect starts at 522 in a window 560 tall, the results get 38 px instead of 72.
  result.setHeight(std::max(1, std::min(result.height(), height() - result.top())));
  TuneResult->setGeometry(result);
}

}  // namespace vidava::tuner
