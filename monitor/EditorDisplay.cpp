// What the parameter editor shows: the decoded parameter phases, the show, hide, enable and
// factory rules, and the memory upload into the parameter buffer.
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>

#include "monitor/ClickPanel.h"
#include "monitor/ParameterEditor.h"
#include "monitor/PollEngine.h"
#include "monitor/SlotFormat.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "ui/DialogService.h"

namespace vidava::monitor {
namespace {

QString Text(const std::string& text) {
  return QString::fromStdString(text);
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

// The editor shows another auto-tuning state than the selected controller has: read it again.
void ParameterEditor::SlotRead(int slot, int phase, uint16_t w1, uint16_t, uint16_t) {
  if (phase == 2 && IsNewFirmware(engine_.FirmwareWord(slot)) && slot == engine_.SelectedSlot() &&
      ATCombo->currentIndex() != w1)
    engine_.RequestReload();
}

void ParameterEditor::ParametersRead(int phase, uint16_t w1, uint16_t w2, uint16_t w3) {
  const int slot = engine_.SelectedSlot();
  state_.ShowDecimal = phase >= FirstFactoryPhase || engine_.HasDecimal(slot);
  const bool decimal = state_.ShowDecimal;
  switch (phase) {
    case 4: {
      Fill(UpLimit1, Text(FormatTenths(w1, decimal)));
      Fill(DnLimit1, Text(FormatTenths(w2, decimal)));
      Fill(UpLimit2, Text(FormatTenths(w3, decimal)));
      Fill(SetV, Text(FormatTenths(engine_.SV(slot) & 0xFFFF, decimal)));
      const int fw = engine_.FirmwareWord(slot);
      FWVersion->setText(FWCaption + " " + Plain(fw >> 8) + "." +
                         QString::fromStdString(HexByte(fw & 0xFF)));
      break;
    }
    case 5:
      Fill(DnLimit2, Text(FormatTenths(w1, decimal)));
      Fill(UpLimit, Text(FormatTenths(w2, decimal)));
      Fill(DnLimit, Text(FormatTenths(w3, decimal)));
      break;
    case 6:
      Fill(KP, Text(FormatTenths(w1, true)));
      Fill(KI, Plain(w2));
      Fill(KD, Plain(w3));
      break;
    case 7:
      Fill(Hyst, Text(FormatTenths(w1, decimal)));
      Fill(CurrHi, Text(FormatSigned(w2)));
      Fill(CurrLo, Text(FormatSigned(w3)));
      break;
    case 8:
      Fill(SumOffs, Plain(w1 & 0xFF));
      Pick(ComWrite, w2 & bits::WriteAllowed ? 1 : 0);
      Pick(RunStop, w2 & bits::Running ? 1 : 0);
      Pick(HeatCool, w2 & bits::Cooling ? 1 : 0);
      Pick(DegUnit, w2 & bits::UnitC470F ? 1 : 0);
      EnableRule(engine_.WriteAllowed(slot));
      break;
    case 9:
      Pick(InputType, w1);
      Pick(CtrlSet, w2);
      Fill(HCPeriodPID, Plain(w3));
      Fill(HCPeriod, Plain(w3));
      if (state_.EditorShown) ShowMethodBox(w2);
      break;
    case 10:
      Fill(PDOffs, Plain(w1));
      Fill(TPOffs, Text(FormatTenths(w2, true)));
      break;
    case 11: {
      Pick(ALM1Mode, w1);
      Pick(ALM2Mode, w2);
      // Auto tuning exists only on newer firmware.
      const bool tuning = IsNewFirmware(engine_.FirmwareWord(slot));
      ATLB->setVisible(tuning);
      ATCombo->setVisible(tuning);
      if (tuning) Pick(ATCombo, engine_.AutoTuneState(slot));
      break;
    }
    case 12:
      Fill(RTDOfs, Text(FormatTenths(w1, true)));
      Fill(RTDGain, Text(FormatSigned(w2)));
      Fill(ColdOfs, Text(FormatTenths(w3, true)));
      break;
    case 13:
      Fill(TCGain, Text(FormatSigned(w1)));
      Fill(TCOfs, Text(FormatSigned(w2)));
      break;
    case 14:
      Pick(OutputType, w1);
      break;
    default:
      break;
  }
}

void ParameterEditor::ParameterPassRead() {
  state_.ValuesRead = true;
}

void ParameterEditor::FactoryPassRead() {
  FactoryRule(true);
}

// The selected slot's values belonged to another controller.
void ParameterEditor::AddressChanged(int slot) {
  if (slot != engine_.SelectedSlot()) return;
  FactoryRule(false);
  ForgetValues();
}

void ParameterEditor::ForgetValues() {
  state_.ValuesRead = false;
  ForgetEntries();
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
  ForgetEntries();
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

void ParameterEditor::LoadBtClick() {
  if (!engine_.Upload()) return;
  UpLoadLabel->setText(" " + LoadBt->text() + " ");
  SetShown(true, UpLoadBar, UpLoadLabel);
  SetEnabled(false, SaveBt, WriteBt, WrAllBt);
}

void ParameterEditor::TransferProgress(int percent) {
  UpLoadBar->setValue(percent);
}

void ParameterEditor::HideUploadProgress() {
  UpLoadBar->setValue(0);
  UpLoadBar->hide();
  UpLoadLabel->hide();
}

// The cells received replace the buffer's; a partial image must never be written back to a
// controller.
void ParameterEditor::UploadEnded(int slot, const ParameterMemory& image,
                                  const std::bitset<256>& seen) {
  HideUploadProgress();
  for (size_t n = 0; n < image.size(); ++n)
    if (seen[n]) state_.ParamBuffer[n] = image[n];
  state_.LayoutMarker = IsNewFirmware(engine_.FirmwareWord(slot)) ? 0 : 255;
  state_.BufferValid = seen.all();
  if (state_.BufferValid) return EnableBufferButtons();
  ShowMessage(QString("Upload incomplete: %1 of 256 bytes received").arg(seen.count()));
}

// After the engine's step has returned, as every box the engine's events bring up.
void ParameterEditor::ShowMessage(const QString& text) {
  afterStep_.Queue([this, text] { Dialogs().Message(&window_, text, "Message"); });
}

void ParameterEditor::EnableBufferButtons() {
  SaveBt->setEnabled(true);
  WriteBt->setEnabled(engine_.WriteAllowed(engine_.SelectedSlot()));
  WrAllBt->setEnabled(true);
}

}  // namespace vidava::monitor
