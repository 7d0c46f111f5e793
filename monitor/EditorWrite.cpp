// Writing from the parameter editor: field entries, combo selections, the factory commands and
// the download of the parameter buffer. Nothing is sent here: a complete frame and the flags
// are left for the engine's next step.
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "monitor/ClickPanel.h"
#include "monitor/EditorFrames.h"
#include "monitor/VQRMON.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "ui/DialogService.h"

namespace vidava {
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
std::vector<std::pair<QLineEdit*, int>> TVQR2::FieldRegisters() const {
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

std::vector<std::pair<QComboBox*, int>> TVQR2::ComboRegisters() const {
  return {{CtrlSet, reg::ControlMethod}, {RunStop, reg::RunStop},    {HeatCool, reg::HeatCool},
          {ComWrite, reg::ComWrite},     {ATCombo, reg::AutoTuning}, {OutputType, reg::OutputType},
          {InputType, reg::InputType},   {DegUnit, reg::Unit},       {ALM1Mode, reg::Alarm1Mode},
          {ALM2Mode, reg::Alarm2Mode}};
}

void TVQR2::ConnectEditorHandlers() {
  for (const auto& [field, r] : FieldRegisters()) field->installEventFilter(this);
  for (const auto& [list, r] : ComboRegisters())
    connect(list, &QComboBox::activated, this, [this, list = list] { CtrlSetSelect(list); });
  for (QPushButton* clear : {ClearBt1, ClearBt2})
    connect(clear, &QPushButton::clicked, this, [this, clear] { ClearBt1Click(clear); });
  for (QPushButton* write : {WriteBt, WrAllBt})
    connect(write, &QPushButton::clicked, this, [this, write] { WriteBtClick(write); });
  connect(LoadBt, &QPushButton::clicked, this, &TVQR2::LoadBtClick);
  connect(FWVersion, &ClickPanel::doubleClicked, this, &TVQR2::FWVersionDblClick);
  connect(PassLB, &ClickPanel::clicked, this, &TVQR2::PassLBClick);
  connect(PassEdit, &QLineEdit::textChanged, this, &TVQR2::PassEditChange);
}

bool TVQR2::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::KeyPress) {
    if (auto* field = qobject_cast<QLineEdit*>(watched)) {
      const auto* key = static_cast<QKeyEvent*>(event);
      const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
      const QString text = key->text();
      OnKeyPress(field, enter ? EnterKey : (text.isEmpty() ? 0 : text.at(0).unicode()));
      if (!enter && IsTyped(text) && TypedLength(field) >= FieldEntryChars) return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

void TVQR2::OnKeyPress(QLineEdit* Sender, int Key) {
  TMonitorState& s = state_;
  s.UnlockPending = false;
  s.TenthsEntry = true;
  for (const auto& [field, r] : FieldRegisters()) {
    if (field != Sender) continue;
    s.TenthsEntry = EnteredInTenths(r);
    if (NeedsUnlock(r)) s.UnlockPending = true;
    if (Key != EnterKey) return;
    const std::string data = ParseEntry(field->text().toStdString(), s.TenthsEntry);
    if (data == "Err") return;
    s.PendingWrite = WriteRequest(s.SlotAddress[s.SelectedSlot], r, data);
    s.WritePending = true;
    return;
  }
}

void TVQR2::CtrlSetSelect(QComboBox* Sender) {
  TMonitorState& s = state_;
  for (const auto& [list, r] : ComboRegisters()) {
    if (list != Sender) continue;
    const int index = list->currentIndex();
    if (index < 0) return;
    s.PendingWrite = WriteRequest(s.SlotAddress[s.SelectedSlot], r, index);
    if (NeedsUnlock(r)) s.UnlockPending = true;
    if (r == reg::InputType) s.HasDecimal[s.SelectedSlot] = IsDecimalInputType(index);
    s.WritePending = true;
    return;
  }
}

void TVQR2::ClearBt1Click(QPushButton* Sender) {
  if (!Dialogs().Confirm(this, "Will clear setting, Process anyway ?", "Confirm")) return;
  TMonitorState& s = state_;
  const int command = Sender == ClearBt1 ? reg::LoadDefaults : reg::ClearCalibration;
  s.PendingWrite = FactoryFrame(s.SlotAddress[s.SelectedSlot], command);
  s.UnlockPending = true;
  s.WritePending = true;
}

void TVQR2::WriteBtClick(QPushButton* Sender) {
  TMonitorState& s = state_;
  s.Downloading = true;
  s.DownloadStep = 0;
  s.DownloadEchoes = 0;
  UpLoadLabel->show();
  UpLoadBar->show();
  s.TimeoutTicks = DownloadTimeoutTicks;
  if (Sender == WrAllBt) {
    s.Broadcasting = true;
    OpPanel->setEnabled(false);
  }
  UpLoadLabel->setText(Sender->text());
}

void TVQR2::PrepareDownloadFrame() {
  TMonitorState& s = state_;
  // The last write was refused or went unanswered, so no echo ended the download.
  if (s.DownloadStep >= DownloadSteps) return EndDownload();
  const int address = s.Broadcasting ? 0 : s.SlotAddress[s.SelectedSlot];
  s.PendingWrite = DownloadFrame(s.ParamBuffer, s.LayoutMarker, s.DownloadStep, address);
  ++s.DownloadStep;
  s.WritePending = true;
}

void TVQR2::EndDownload() {
  TMonitorState& s = state_;
  s.Downloading = s.WritePending = false;
  s.TimeoutTicks = ReplyTimeoutTicks;
  HideUploadProgress();
  StartCycle();
  s.ReloadRequested = true;
  DownloadEnded(false);
}

void TVQR2::DownloadEnded(bool broadcast) {
  OpPanel->setEnabled(true);
  const int missing = DownloadSteps - state_.DownloadEchoes;
  if (broadcast || missing == 0) return;
  // After the reply handler returns: the box must not hold up the line's event delivery.
  QTimer::singleShot(0, this, [this, missing] {
    Dialogs().Message(this,
                      QString("Download incomplete: %1 of %2 registers not written")
                          .arg(missing)
                          .arg(DownloadSteps),
                      "Message");
  });
}

}  // namespace vidava
