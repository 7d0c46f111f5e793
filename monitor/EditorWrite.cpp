// Writing from the parameter editor: field entries, combo selections, the factory commands and
// the download of the parameter buffer. Nothing is sent here: each complete frame goes to the
// engine, which sends it at its next step.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "monitor/ClickPanel.h"
#include "monitor/EditorFrames.h"
#include "monitor/ParameterEditor.h"
#include "monitor/PollEngine.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "ui/DialogService.h"

namespace vidava::monitor {
namespace {

constexpr int EnterKey = 13;
constexpr int FieldEntryChars = 5;

// A key that adds a character to the text.
bool IsTyped(const QString& text) {
  return !text.isEmpty() && text.at(0).isPrint();
}

// The length the text keeps when the next character replaces the selection.
qsizetype TypedLength(const QLineEdit* field) {
  return field->text().size() - field->selectedText().size();
}

bool EnteredInTenths(int reg) {
  const RegisterInfo* info = FindRegister(reg);
  return info &&
         (info->encoding == Encoding::Tenths || info->encoding == Encoding::TenthsDecimalAlways);
}

}  // namespace

// The register behind each edit field and combo box, in the order of the editor's layout.
std::vector<std::pair<QLineEdit*, int>> ParameterEditor::FieldRegisters() const {
  return {{SetV, reg::SV},
          {UpLimit, reg::RangeHi},
          {DnLimit, reg::RangeLo},
          {KP, reg::KP},
          {KI, reg::KI},
          {KD, reg::KD},
          {HCPeriodPID, reg::CtrlPeriod},
          {PDOffs, reg::PDOffset},
          {SumOffs, reg::IOffset},
          {Hyst, reg::Hyst},
          {OUTQ, reg::ManualOutput},
          {HCPeriod, reg::CtrlPeriod},
          {CurrHi, reg::CurrentHi},
          {CurrLo, reg::CurrentLo},
          {UpLimit1, reg::AL1H},
          {DnLimit1, reg::AL1L},
          {UpLimit2, reg::AL2H},
          {DnLimit2, reg::AL2L},
          {TPOffs, reg::PVOffset},
          {RTDGain, reg::RTDGain},
          {RTDOfs, reg::RTDOffset},
          {ColdOfs, reg::ColdJunction},
          {TCOfs, reg::TCOffset},
          {TCGain, reg::TCGain}};
}

std::vector<std::pair<QComboBox*, int>> ParameterEditor::ComboRegisters() const {
  return {{CtrlSet, reg::ControlMethod}, {RunStop, reg::RunStop},    {HeatCool, reg::HeatCool},
          {ComWrite, reg::ComWrite},     {ATCombo, reg::AutoTuning}, {OutputType, reg::OutputType},
          {InputType, reg::InputType},   {DegUnit, reg::Unit},       {ALM1Mode, reg::Alarm1Mode},
          {ALM2Mode, reg::Alarm2Mode}};
}

void ParameterEditor::ConnectEditorHandlers() {
  for (const auto& [field, r] : FieldRegisters()) {
    field->installEventFilter(this);
    connect(field, &QLineEdit::textEdited, this, [this, field = field] { typedIn_.insert(field); });
  }
  for (const auto& [list, r] : ComboRegisters())
    connect(list, &QComboBox::activated, this, [this, list = list] { CtrlSetSelect(list); });
  for (QPushButton* clear : {ClearBt1, ClearBt2})
    connect(clear, &QPushButton::clicked, this, [this, clear] { ClearBt1Click(clear); });
  for (QPushButton* write : {WriteBt, WrAllBt})
    connect(write, &QPushButton::clicked, this, [this, write] { WriteBtClick(write); });
  connect(LoadBt, &QPushButton::clicked, this, &ParameterEditor::LoadBtClick);
  connect(SaveBt, &QPushButton::clicked, this, &ParameterEditor::SaveBtClick);
  connect(OpenBt, &QPushButton::clicked, this, &ParameterEditor::OpenBtClick);
  connect(FWVersion, &ClickPanel::doubleClicked, this, &ParameterEditor::FWVersionDblClick);
  connect(PassLB, &ClickPanel::clicked, this, &ParameterEditor::PassLBClick);
  connect(PassEdit, &QLineEdit::textChanged, this, &ParameterEditor::PassEditChange);
}

bool ParameterEditor::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::FocusOut) {
    if (auto* field = qobject_cast<QLineEdit*>(watched)) EndEntry(field);
  }
  if (event->type() == QEvent::KeyPress) {
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
      const auto* key = static_cast<QKeyEvent*>(event);
      if (key->key() == Qt::Key_Escape) EndEntry(field);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const QString text = key->text();
      OnKeyPress(field, enter ? EnterKey : (text.isEmpty() ? 0 : text.at(0).unicode()));
      if (!enter && IsTyped(text) && TypedLength(field) >= FieldEntryChars) return true;
    }
  }
  return QObject::eventFilter(watched, event);
}

int ParameterEditor::SelectedAddress() const {
  return engine_.Address(engine_.SelectedSlot());
}

void ParameterEditor::OnKeyPress(QLineEdit* Sender, int Key) {
  engine_.RequestUnlock(false);
  state_.TenthsEntry = true;
  for (const auto& [field, r] : FieldRegisters()) {
    if (field != Sender) continue;
    state_.TenthsEntry = EnteredInTenths(r);
    if (NeedsUnlock(r)) engine_.RequestUnlock(true);
    if (Key != EnterKey || !state_.ValuesRead) return;
    const std::string data = ParseEntry(field->text().toStdString(), state_.TenthsEntry);
    if (data == "Err") return;
    engine_.Write(WriteRequest(SelectedAddress(), r, data), false);
    typedIn_.erase(field);  // the write's echo brings the value read back
    return;
  }
}

void ParameterEditor::CtrlSetSelect(QComboBox* Sender) {
  for (const auto& [list, r] : ComboRegisters()) {
    if (list != Sender) continue;
    const int index = list->currentIndex();
    if (index < 0 || !state_.ValuesRead) return;
    pendingPick_.erase(list);  // the user's choice stands over what was read meanwhile
    if (r == reg::InputType) engine_.SetInputDecimal(IsDecimalInputType(index));
    engine_.Write(WriteRequest(SelectedAddress(), r, index), NeedsUnlock(r), r == reg::InputType);
    return;
  }
}

void ParameterEditor::ClearBt1Click(QPushButton* Sender) {
  if (!Dialogs().Confirm(&window_, "Will clear setting, Process anyway ?", "Confirm")) return;
  const int command = Sender == ClearBt1 ? reg::LoadDefaults : reg::ClearCalibration;
  engine_.Write(FactoryFrame(SelectedAddress(), command), true);
}

// Every frame is built now, for the controller selected now: the download stays on it.
void ParameterEditor::WriteBtClick(QPushButton* Sender) {
  const bool broadcast = Sender == WrAllBt;
  std::vector<std::string> frames;
  for (int step = 0; step < DownloadSteps; ++step)
    frames.push_back(DownloadFrame(state_.ParamBuffer, state_.LayoutMarker, step,
                                   broadcast ? 0 : SelectedAddress()));
  if (!engine_.Download(std::move(frames), broadcast)) return;
  UpLoadLabel->show();
  UpLoadBar->show();
  if (broadcast) OpPanel->setEnabled(false);
  UpLoadLabel->setText(Sender->text());
}

// A write whose echo did not come may still have been taken (the echo came late or was lost):
// it is unconfirmed, not unwritten. The re-read that follows shows what the controller holds.
void ParameterEditor::DownloadEnded(int confirmed, bool broadcast) {
  HideUploadProgress();
  OpPanel->setEnabled(true);
  const int missing = DownloadSteps - confirmed;
  if (broadcast || missing == 0) return;
  ShowMessage(QString("Download incomplete: %1 of %2 registers not confirmed")
                  .arg(missing)
                  .arg(DownloadSteps));
}

}  // namespace vidava::monitor
