// What the parameter editor shows: the decoded parameter phases, the show, hide, enable and
// factory rules, and the memory upload into the parameter buffer.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

#include "monitor/ClickPanel.h"
#include "monitor/ParameterEditor.h"
#include "monitor/PollEngine.h"
#include "monitor/SlotFormat.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "ui/DialogService.h"

namespace vidava::monitor {
namespace {

void Show(QLineEdit* field, const std::string& text) {
  field->setText(QString::fromStdString(text));
}

QString Plain(int value) {
  return QString::number(value);
}

template <class... W>
void SetShown(bool shown, W*... controls) {
  (controls->setVisible(shown), ...);
}

template <class... W>
void SetEnabled(bool enabled, W*... controls) {
  (controls->setEnabled(enabled), ...);
}

}  // namespace

void ParameterEditor::ShowParameters(int phase, uint16_t w1, uint16_t w2, uint16_t w3) {
  const PollState& s = engine_.State();
  const int slot = s.SelectedSlot;
  state_.ShowDecimal = phase >= FirstFactoryPhase || s.HasDecimal[slot];
  const bool decimal = state_.ShowDecimal;
  switch (phase) {
    case 4: {
      Show(UpLimit1, FormatTenths(w1, decimal));
      Show(DnLimit1, FormatTenths(w2, decimal));
      Show(UpLimit2, FormatTenths(w3, decimal));
      Show(SetV, FormatTenths(s.SlotSV[slot] & 0xFFFF, decimal));
      const int fw = s.FirmwareWord[slot];
      FWVersion->setText(FWCaption + " " + Plain(fw >> 8) + "." +
                         QString::fromStdString(HexByte(fw & 0xFF)));
      break;
    }
    case 5:
      Show(DnLimit2, FormatTenths(w1, decimal));
      Show(UpLimit, FormatTenths(w2, decimal));
      Show(DnLimit, FormatTenths(w3, decimal));
      break;
    case 6:
      Show(KP, FormatTenths(w1, true));
      KI->setText(Plain(w2));
      KD->setText(Plain(w3));
      break;
    case 7:
      Show(Hyst, FormatTenths(w1, decimal));
      Show(CurrHi, FormatSigned(w2));
      Show(CurrLo, FormatSigned(w3));
      break;
    case 8:
      SumOffs->setText(Plain(w1 & 0xFF));
      ComWrite->setCurrentIndex(w2 & bits::WriteAllowed ? 1 : 0);
      RunStop->setCurrentIndex(w2 & bits::Running ? 1 : 0);
      HeatCool->setCurrentIndex(w2 & bits::Cooling ? 1 : 0);
      DegUnit->setCurrentIndex(w2 & bits::UnitC470F ? 1 : 0);
      EnableRule(s.WriteAllowed[slot]);
      break;
    case 9:
      InputType->setCurrentIndex(w1);
      CtrlSet->setCurrentIndex(w2);
      HCPeriodPID->setText(Plain(w3));
      HCPeriod->setText(Plain(w3));
      if (state_.EditorShown) ShowMethodBox(w2);
      break;
    case 10:
      PDOffs->setText(Plain(w1));
      Show(TPOffs, FormatTenths(w2, true));
      break;
    case 11: {
      ALM1Mode->setCurrentIndex(w1);
      ALM2Mode->setCurrentIndex(w2);
      // Auto tuning exists only on newer firmware.
      const bool tuning = IsNewFirmware(s.FirmwareWord[slot]);
      ATLB->setVisible(tuning);
      ATCombo->setVisible(tuning);
      if (tuning) ATCombo->setCurrentIndex(s.AutoTuneState[slot]);
      break;
    }
    case 12:
      Show(RTDOfs, FormatTenths(w1, true));
      Show(RTDGain, FormatSigned(w2));
      Show(ColdOfs, FormatTenths(w3, true));
      break;
    case 13:
      Show(TCGain, FormatSigned(w1));
      Show(TCOfs, FormatSigned(w2));
      break;
    case 14:
      OutputType->setCurrentIndex(w1);
      break;
    default:
      break;
  }
}

void ParameterEditor::ParameterPassRead() {
  state_.ValuesRead = true;
}

void ParameterEditor::ForgetValues() {
  state_.ValuesRead = false;
  for (const auto& [field, r] : FieldRegisters()) field->clear();
  for (const auto& [list, r] : ComboRegisters()) list->setCurrentIndex(-1);
  EnableRule(false);
}

// Shows the group box of a control method (0 PID, 1 ON-OFF, 2 MANUAL) in place of the others.
void ParameterEditor::ShowMethodBox(int method) {
  const std::array<QGroupBox*, 3> boxes{PIDBox, OnOffBox, ManuBox};
  if (method < 0 || method >= int(boxes.size()) || !boxes[method]->isHidden()) return;
  for (int m = 0; m < int(boxes.size()); ++m) boxes[m]->setVisible(m == method);
}

void ParameterEditor::ShowEditorRule() {
  CtrlBox->show();
  TempBox->show();
  for (QGroupBox* box : {ManuBox, OnOffBox, PIDBox}) box->hide();
  ShowMethodBox(CtrlSet->currentIndex());
  SetShown(true, FWVersion, AlmBox, AdjustBox, OpPanel);
  state_.EditorShown = true;
}

void ParameterEditor::HideEditorRule() {
  SetShown(false, UpLoadLabel, UpLoadBar, OpPanel, PassLB, PassEdit);
  PassEdit->clear();
  FactoryRule(false);
  SetShown(false, CtrlBox, TempBox, PIDBox, OnOffBox, ManuBox, FWVersion, AlmBox, AdjustBox);
  state_.EditorShown = false;
}

void ParameterEditor::FactoryRule(bool show) {
  if (show == state_.FactoryShown) return;
  SetFactoryVisible(show);
  // Set first: emptying the password box below runs this rule again.
  state_.FactoryShown = show;
  if (!show) {
    PassEdit->clear();
    FWVersion->show();
    AcceptCode(false);
  }
}

void ParameterEditor::SetFactoryVisible(bool visible) {
  SetShown(visible, RTDGainLB, RTDGain, RTDOfsLB, RTDOfs, ColdLB, ColdOfs, TCOfsLB, TCOfs, TCGainLB,
           TCGain, ClearBt1, ClearBt2, OutputType, OutTypeLB);
}

void ParameterEditor::EnableRule(bool enable) {
  if (RunStop->isEnabled() == enable) return;
  // ComWrite and OutputType stay enabled, so writing can always be switched on again.
  SetEnabled(enable, ATCombo, CtrlSet, HeatCool, RunStop, TempBox, InputType, DegUnit, ManuBox,
             OnOffBox, PIDBox, AlmBox, ALM1Mode, ALM2Mode, AdjustBox, FWVersion, LoadBt);
  if (state_.EditorShown) FWVersion->show();
  PassLB->hide();
  PassEdit->hide();
  if (!enable) FactoryRule(false);
  WriteBt->setEnabled(state_.BufferValid && enable);
}

void ParameterEditor::ResetEditor() {
  state_ = EditorState{};
  // A transfer ends with its window: the next opening finds the panel usable.
  OpPanel->setEnabled(true);
  HideUploadProgress();
  SaveBt->setEnabled(false);
  WrAllBt->setEnabled(false);
  // The reset cleared FactoryShown with the rest; the controls of the last session must
  // not stay on screen without the access code.
  SetFactoryVisible(false);
  // A reset disables every editor control, whatever the enable rule last did.
  RunStop->setEnabled(true);
  EnableRule(false);
  SetComboItemHeights();
}

bool ParameterEditor::AutoTuneShown(int state) const {
  return ATCombo->currentIndex() == state;
}

void ParameterEditor::LoadBtClick() {
  engine_.Upload();
  UpLoadLabel->setText(" " + LoadBt->text() + " ");
  SetShown(true, UpLoadBar, UpLoadLabel);
  SetEnabled(false, SaveBt, WriteBt, WrAllBt);
}

void ParameterEditor::ShowProgress(int percent) {
  UpLoadBar->setValue(percent);
}

void ParameterEditor::HideUploadProgress() {
  UpLoadBar->setValue(0);
  UpLoadBar->hide();
  UpLoadLabel->hide();
}

// The cells received replace the buffer's; a partial image must never be written back to a
// controller.
void ParameterEditor::UploadEnded(const ParameterMemory& image, const std::bitset<256>& seen) {
  HideUploadProgress();
  for (size_t n = 0; n < image.size(); ++n)
    if (seen[n]) state_.ParamBuffer[n] = image[n];
  const PollState& s = engine_.State();
  state_.LayoutMarker = IsNewFirmware(s.FirmwareWord[s.TargetSlot]) ? 0 : 255;
  state_.BufferValid = seen.all();
  if (state_.BufferValid) return EnableBufferButtons();
  const int received = static_cast<int>(seen.count());
  // After the reply handler returns: the box must not hold up the line's event delivery.
  QTimer::singleShot(0, this, [this, received] {
    Dialogs().Message(
        &window_, QString("Upload incomplete: %1 of 256 bytes received").arg(received), "Message");
  });
}

void ParameterEditor::EnableBufferButtons() {
  const PollState& s = engine_.State();
  SaveBt->setEnabled(true);
  WriteBt->setEnabled(s.WriteAllowed[s.SelectedSlot]);
  WrAllBt->setEnabled(true);
}

}  // namespace vidava::monitor
