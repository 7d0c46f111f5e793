// Building and placing the parameter editor below the slots, drawn for an 800 x 600 screen.
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QProgressBar>
#include <QPushButton>

#include "monitor/ClickPanel.h"
#include "monitor/Gauge.h"
#include "monitor/ParameterEditor.h"
#include "monitor/SlotFormat.h"
#include "protocol/RegisterMap.h"
#include "ui/DropDown.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava::monitor {
namespace {

// A group box of the editor: its design rectangle and the width of its caption panels.
struct GroupPlace {
  // The box's place in the 800 x 600 design, turned into window coordinates by ContentRect; its
  // width also sets how wide the fields in its rows are.
  QRect rect;
  // Width of the caption panel at the left of each row; the field starts Gap to its right and runs
  // to Inset from the box's right edge.
  int labelWidth;
};
// For this box the field starts at 5 + 74 + 3 = 82 and is 160 - 82 - 5 = 73 wide.
constexpr GroupPlace CtrlPlace{{6, 358, 160, 180}, 74};
constexpr GroupPlace TempPlace{{170, 358, 142, 180}, 60};
// PIDBox, OnOffBox and ManuBox are all given this same rectangle, one over another.
constexpr GroupPlace MethodPlace{{316, 358, 140, 180}, 70};  // PIDBox, OnOffBox, ManuBox
constexpr GroupPlace AlmPlace{{460, 358, 174, 180}, 70};
constexpr GroupPlace AdjustPlace{{638, 358, 156, 180}, 70};
// Row offsets inside a box, in design units before scaling: rows start at 18, 40, 62 and so on, so
// six rows end at 18 + 22 * 5 + 20 = 148, inside the 180 high boxes.
constexpr int RowTop = 18, RowPitch = 22, RowHeight = 20, Inset = 5, Gap = 3;
// PassLB and PassEdit together cover the same span from 6 to 166, so the hidden password pair sits
// where the firmware panel is.
constexpr QRect FWVersionRect{6, 546, 160, 26};
constexpr QRect PassLBRect{6, 546, 74, 26};
constexpr QRect PassEditRect{84, 548, 82, 22};
// Five buttons of 89 with a gap of 3 before each take 5 * (89 + 3) = 460, ending at 463, just
// inside the 464 wide panel.
constexpr QRect OpPanelRect{170, 542, 464, 34};
constexpr int OpButtonWidth = 89, OpButtonGap = 3;
// The label ends at 340 and the bar starts at 342, both above the editor's boxes at 358.
constexpr QRect UpLoadLabelRect{260, 326, 80, 20};
constexpr QRect UpLoadBarRect{342, 326, 300, 20};
// The user types at most 5 characters (the key handler holds them there), but what the
// controller holds can take 7 ("-3276.8") and must be shown whole.
constexpr int ShownChars = 7;
// The editor's type at an 800 wide layout; SmallFont scales it, so a scale width of 1200 gives 8 *
// 1200 / 800 = 12 points.
constexpr double EditorPoints = 8;

// Copies the names into a list in array order, so an item's index is its position in the array.
template <size_t N>
QStringList Items(const std::array<const char*, N>& names) {
  QStringList items;
  for (const char* name : names) items << name;
  return items;
}

// Only creates and names the box; its geometry comes later from Layout through PlaceRows.
QGroupBox* Group(QWidget* parent, const char* caption, const char* name) {
  return Named(new QGroupBox(caption, parent), name);
}

// Every caption is a raised, centred panel; PlaceRows recognises captions by their being labels.
QLabel* CaptionPanel(QWidget* box, const char* caption, const QString& name) {
  auto* label = Named(new QLabel(caption, box), name);
  label->setFrameStyle(QFrame::Panel | QFrame::Raised);
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// The caption is created before its field, which is the order PlaceRows relies on to pair them;
// the caption's name defaults to the field's name plus "LB".
QLineEdit* Field(QWidget* box, const char* caption, const char* name,
                 const char* labelName = nullptr) {
  QLabel* label = CaptionPanel(box, caption, labelName ? labelName : QString(name) + "LB");
  auto* edit = Named(new QLineEdit("0", box), name, caption);
  // This limit only bounds what can be shown; the shorter limit for typing is enforced by the
  // editor's key handling.
  edit->setMaxLength(ShownChars);
  // As buddy, the caption passes focus to its field.
  label->setBuddy(edit);
  return edit;
}

// The same pattern as Field, with a drop-down filled from the names in order, so the selected
// index is the position in the array.
template <size_t N>
QComboBox* List(QWidget* box, const char* caption, const char* name,
                const std::array<const char*, N>& items, const char* labelName = nullptr) {
  QLabel* label = CaptionPanel(box, caption, labelName ? labelName : QString(name) + "LB");
  auto* list = Named(new DropDown(box), name, caption);
  list->addItems(Items(items));
  label->setBuddy(list);
  return list;
}

// The factory controls are yellow, so they stand out from the everyday settings.
template <class... W>
void Yellow(W*... controls) {
  (controls->setStyleSheet("background: yellow;"), ...);
}

// Hides each control given, in order, through a fold over the pack.
template <class... W>
void Hidden(W*... controls) {
  (controls->hide(), ...);
}

// Caption panels and their fields in creation order (each caption before its field), one row
// each.
void PlaceRows(QGroupBox* box, const GroupPlace& place) {
  // The box itself goes into window coordinates, while its rows below use ScaledRect because they
  // are placed relative to the box.
  box->setGeometry(ContentRect(place.rect));
  const int fieldX = Inset + place.labelWidth + Gap;
  const int fieldWidth = place.rect.width() - fieldX - Inset;
  int row = 0;
  QLabel* caption = nullptr;
  // Children come in creation order: a label is held until the next non-label widget takes it as
  // its row. A widget with no caption pending, such as the two factory buttons after TCGain's row,
  // is skipped and left for Layout.
  for (QObject* child : box->children()) {
    auto* widget = qobject_cast<QWidget*>(child);
    // Non-widget children of the box are ignored.
    if (!widget) continue;
    if (auto* label = qobject_cast<QLabel*>(widget)) {
      caption = label;
      continue;
    }
    if (!caption) continue;
    // Row 0 sits at 18, row 5 at 18 + 22 * 5 = 128.
    const int y = RowTop + RowPitch * row++;
    caption->setGeometry(ScaledRect({Inset, y, place.labelWidth, RowHeight}));
    widget->setGeometry(ScaledRect({fieldX, y, fieldWidth, RowHeight}));
    // Clearing the caption lets each caption serve only one field.
    caption = nullptr;
  }
}

}  // namespace

// The small font is set before SetComboItemHeights, so the pop-up widths are measured in the type
// they are shown in. The handlers are connected only once every control exists, and the editor
// joins the engine's listeners last.
ParameterEditor::ParameterEditor(QWidget& window, PollEngine& engine)
    : window_(window), engine_(engine) {
  // Parented to the window, not to a box, so the transfer display can sit above the editor groups.
  UpLoadLabel = Named(new QLabel("Loading Now", &window_), "UpLoadLabel");
  UpLoadLabel->setStyleSheet(QString("QLabel { color: %1; }").arg(colors::Green.name()));
  UpLoadBar = Named(Gauge(&window_), "UpLoadBar", "Loading progress");
  // The transfer display stays hidden until a save, open or download shows it.
  Hidden(UpLoadLabel, UpLoadBar);
  CreateEditorGroups();
  CreateOperationPanel();
  // The editor's many captions take a smaller type than the slots.
  const QList<QWidget*> parts{CtrlBox,   TempBox, PIDBox,    OnOffBox, ManuBox, AlmBox,
                              AdjustBox, OpPanel, FWVersion, PassLB,   PassEdit};
  // Every control inside these parents takes the smaller font from them.
  for (QWidget* part : parts) part->setFont(SmallFont());
  SetComboItemHeights();
  ConnectEditorHandlers();
  engine_.AddListener(*this);
}

QFont ParameterEditor::SmallFont() const {
  QFont small = window_.font();
  // The window's own font gives the family and style; only the size is replaced.
  small.setPointSizeF(EditorPoints * ScaleWidth() / 800.0);
  return small;
}

// Each box's rows appear in the order its controls are created here.
void ParameterEditor::CreateEditorGroups() {
  CtrlBox = Group(&window_, "Control", "CtrlBox");
  CtrlSet = List(CtrlBox, "Ctrl. method", "CtrlSet", ControlMethodNames);
  RunStop = List(CtrlBox, "Run/Stop", "RunStop", RunStopNames);
  HeatCool = List(CtrlBox, "Heat/Cool", "HeatCool", HeatCoolNames);
  ComWrite = List(CtrlBox, "Com. write", "ComWrite", ComWriteNames);
  ATCombo = List(CtrlBox, "Auto tuning", "AT", AutoTuningNames, "ATLB");
  // This caption's name differs from the default "OutputTypeLB", so the lookup below finds it by
  // the name given here.
  OutputType = List(CtrlBox, "Output type", "OutputType", OutputTypeNames, "OutTypeLB");
  // Field and List return only the control, so captions that are shown and hidden with the factory
  // controls are found by name.
  ATLB = CtrlBox->findChild<QLabel*>("ATLB");
  OutTypeLB = CtrlBox->findChild<QLabel*>("OutTypeLB");

  TempBox = Group(&window_, "Temperature", "TempBox");
  InputType = List(TempBox, "Input type", "InputType", InputTypeNames);
  DegUnit = List(TempBox, "Unit", "DegUnit", UnitNames);
  SetV = Field(TempBox, "SV", "SetV");
  UpLimit = Field(TempBox, "Range Hi", "UpLimit");
  DnLimit = Field(TempBox, "Range Lo", "DnLimit");

  PIDBox = Group(&window_, "PID Parameter", "PIDBox");
  KP = Field(PIDBox, "KP", "KP");
  KI = Field(PIDBox, "KI", "KI");
  KD = Field(PIDBox, "KD", "KD");
  HCPeriodPID = Field(PIDBox, "Ctrl. Period", "HCPeriodPID");
  PDOffs = Field(PIDBox, "PD offset", "PDOffs");
  SumOffs = Field(PIDBox, "I offset", "SumOffs");

  OnOffBox = Group(&window_, "ON-OFF", "OnOffBox");
  Hyst = Field(OnOffBox, "Hyst.", "Hyst");

  ManuBox = Group(&window_, "Manual Out", "ManuBox");
  OUTQ = Field(ManuBox, "Out %", "OUTQ");
  HCPeriod = Field(ManuBox, "Ctrl. Period", "HCPeriod");
  CurrHi = Field(ManuBox, "Current Hi", "CurrHi");
  CurrLo = Field(ManuBox, "Current Lo", "CurrLo");

  AlmBox = Group(&window_, "Set Alarm", "AlmBox");
  ALM1Mode = List(AlmBox, "ALM1 Mode", "ALM1Mode", AlarmModeNames);
  UpLimit1 = Field(AlmBox, "AL1H", "UpLimit1");
  DnLimit1 = Field(AlmBox, "AL1L", "DnLimit1");
  ALM2Mode = List(AlmBox, "ALM2 Mode", "ALM2Mode", AlarmModeNames);
  UpLimit2 = Field(AlmBox, "AL2H", "UpLimit2");
  DnLimit2 = Field(AlmBox, "AL2L", "DnLimit2");

  AdjustBox = Group(&window_, "PV tuning", "AdjustBox");
  TPOffs = Field(AdjustBox, "PV offset", "TPOffs");
  RTDGain = Field(AdjustBox, "RTD Gain", "RTDGain");
  RTDOfs = Field(AdjustBox, "RTD offset", "RTDOfs");
  // This caption is named "ColdLB" rather than the default "ColdOfsLB".
  ColdOfs = Field(AdjustBox, "Coldjunction", "ColdOfs", "ColdLB");
  TCOfs = Field(AdjustBox, "TC Offset", "TCOfs");
  TCGain = Field(AdjustBox, "TC Gain", "TCGain");
  RTDGainLB = AdjustBox->findChild<QLabel*>("RTDGainLB");
  RTDOfsLB = AdjustBox->findChild<QLabel*>("RTDOfsLB");
  ColdLB = AdjustBox->findChild<QLabel*>("ColdLB");
  TCOfsLB = AdjustBox->findChild<QLabel*>("TCOfsLB");
  TCGainLB = AdjustBox->findChild<QLabel*>("TCGainLB");
  // No caption comes before these buttons, so PlaceRows leaves them alone and Layout puts them
  // below the six rows.
  ClearBt1 = Named(new QPushButton("Load default", AdjustBox), "ClearBt1");
  ClearBt2 = Named(new QPushButton("Clear Mf. set", AdjustBox), "ClearBt2");

  Yellow(OutputType, RTDGain, RTDOfs, ColdOfs, TCOfs, TCGain);
  // The factory controls appear only after the access code.
  Hidden(OutputType, OutTypeLB, RTDGainLB, RTDGain, RTDOfsLB, RTDOfs, ColdLB, ColdOfs, TCOfsLB,
         TCOfs, TCGainLB, TCGain, ClearBt1, ClearBt2);
}

void ParameterEditor::CreateOperationPanel() {
  FWVersion = Named(new ClickPanel("F/W version", &window_), "FWVersion", "Firmware version");
  FWCaption = FWVersion->text();
  PassLB = Named(new ClickPanel("PASSWORD", &window_), "PassLB");
  PassEdit = Named(new QLineEdit(&window_), "PassEdit", "Password");
  // The password pair starts hidden on the same spot as the firmware panel.
  Hidden(PassLB, PassEdit);

  OpPanel = Named(new QFrame(&window_), "OpPanel", "Parameter buffer");
  LoadBt = Named(new QPushButton(" Load to Buffer", OpPanel), "LoadBt");
  OpenBt = Named(new QPushButton("Open File ", OpPanel), "OpenBt");
  SaveBt = Named(new QPushButton(" Save to File", OpPanel), "SaveBt");
  WriteBt = Named(new QPushButton(" Write to Select", OpPanel), "WriteBt");
  WrAllBt = Named(new QPushButton(" Broadcast", OpPanel), "WrAllBt");
  // Saving, writing and broadcasting start off because the buffer holds nothing to save or write
  // yet.
  for (QPushButton* disabled : {SaveBt, WriteBt, WrAllBt}) disabled->setEnabled(false);
}

// Walks every DropDown under the window, including those of the editor just created.
void ParameterEditor::SetComboItemHeights() {
  for (DropDown* list : window_.findChildren<DropDown*>()) {
    // The item height scales with the layout, as the rest of the editor does.
    list->SetItemHeight(Scaled(15));
    // The pop-up shows whole item names even where the box is narrower.
    list->view()->setMinimumWidth(list->view()->sizeHintForColumn(0) + Scaled(12));
  }
}

// Every place is computed from the design constants, so calling this again after the scale changes
// puts everything back in proportion.
void ParameterEditor::Layout() {
  UpLoadLabel->setGeometry(ContentRect(UpLoadLabelRect));
  UpLoadBar->setGeometry(ContentRect(UpLoadBarRect));
  PlaceRows(CtrlBox, CtrlPlace);
  PlaceRows(TempBox, TempPlace);
  // The three method boxes are stacked on one rectangle, each with its rows laid out.
  for (QGroupBox* box : {PIDBox, OnOffBox, ManuBox}) PlaceRows(box, MethodPlace);
  PlaceRows(AlmBox, AlmPlace);
  PlaceRows(AdjustBox, AdjustPlace);
  // The buttons sit at 18 + 22 * 6 = 150, under the sixth row, which ends at 148.
  const int buttonsY = RowTop + RowPitch * 6;
  // Two buttons share the inner width: (156 - 10 - 3) / 2 = 71 each, at x 5 and 79, ending at 150.
  const int half = (AdjustPlace.rect.width() - 2 * Inset - Gap) / 2;
  ClearBt1->setGeometry(ScaledRect({Inset, buttonsY, half, RowHeight + 2}));
  ClearBt2->setGeometry(ScaledRect({Inset + half + Gap, buttonsY, half, RowHeight + 2}));

  FWVersion->setGeometry(ContentRect(FWVersionRect));
  PassLB->setGeometry(ContentRect(PassLBRect));
  PassEdit->setGeometry(ContentRect(PassEditRect));
  OpPanel->setGeometry(ContentRect(OpPanelRect));
  // Buttons land at x 3, 95, 187, 279 and 371; each is 26 high and starts 4 below the panel's top.
  int x = OpButtonGap;
  for (QPushButton* button : {LoadBt, OpenBt, SaveBt, WriteBt, WrAllBt}) {
    button->setGeometry(ScaledRect({x, 4, OpButtonWidth, OpPanelRect.height() - 8}));
    x += OpButtonWidth + OpButtonGap;
  }
}

}  // namespace vidava::monitor
