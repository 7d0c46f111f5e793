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
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "ui/DialogService.h"

namespace vidava {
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

void TVQR2::ShowParameters(int phase, uint16_t w1, uint16_t w2, uint16_t w3) {
  TMonitorState& s = state_;
  const int slot = s.SelectedSlot;
  s.ShowDecimal = phase >= FirstFactoryPhase || s.HasDecimal[slot];
  switch (phase) {
    case 4: {
      Show(UpLimit1, FormatTenths(w1, s.ShowDecimal));
      Show(DnLimit1, FormatTenths(w2, s.ShowDecimal));
      Show(UpLimit2, FormatTenths(w3, s.ShowDecimal));
      Show(SetV, FormatTenths(s.SlotSV[slot] & 0xFFFF, s.ShowDecimal));
      RunLED[slot]->SetBrushColor(colors::Yellow);
      const int fw = s.FirmwareWord[slot];
      FWVersion->setText(FWCaption + " " + Plain(fw >> 8) + "." +
                         QString::fromStdString(HexByte(fw & 0xFF)));
      break;
    }
    case 5:
      Show(DnLimit2, FormatTenths(w1, s.ShowDecimal));
      Show(UpLimit, FormatTenths(w2, s.ShowDecimal));
      Show(DnLimit, FormatTenths(w3, s.ShowDecimal));
      break;
    case 6:
      Show(KP, FormatTenths(w1, true));
      KI->setText(Plain(w2));
      KD->setText(Plain(w3));
      break;
    case 7:
      Show(Hyst, FormatTenths(w1, s.ShowDecimal));
      Show(CurrHi, FormatSigned(w2));
      Show(CurrLo, FormatSigned(w3));
      break;
    case 8:
      SumOffs->setText(Plain(w1 & 0xFF));
      ComWrite->setCurrentIndex(w2 & bits::WriteAllowed ? 1 : 0);
      RunStop->setCurrentIndex(w2 & bits::Running ? 1 : 0);
      HeatCool->setCurrentIndex(w2 & bits::Cooling ? 1 : 0);
      DegUnit->setCurrentIndex(w2 & bits::UnitC470F ? 1 : 0);
      s.WriteAllowed[slot] = ComWrite->currentIndex() != 0;
      EnableRule(s.WriteAllowed[slot]);
      break;
    case 9:
      InputType->setCurrentIndex(w1);
      CtrlSet->setCurrentIndex(w2);
      HCPeriodPID->setText(Plain(w3));
      HCPeriod->setText(Plain(w3));
      if (!s.ChartShown) ShowMethodBox(w2);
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

// Shows the group box of a control method (0 PID, 1 ON-OFF, 2 MANUAL) in place of the others.
void TVQR2::ShowMethodBox(int method) {
  const std::array<QGroupBox*, 3> boxes{PIDBox, OnOffBox, ManuBox};
  if (method < 0 || method >= int(boxes.size()) || !boxes[method]->isHidden()) return;
  for (int m = 0; m < int(boxes.size()); ++m) boxes[m]->setVisible(m == method);
}

void TVQR2::ShowEditorRule() {
  CtrlBox->show();
  TempBox->show();
  for (QGroupBox* box : {ManuBox, OnOffBox, PIDBox}) box->hide();
  ShowMethodBox(CtrlSet->currentIndex());
  SetShown(true, FWVersion, AlmBox, AdjustBox, DrawBt, OpPanel);
  state_.EditorShown = true;
}

void TVQR2::HideEditorRule() {
  SetShown(false, UpLoadLabel, UpLoadBar, DrawBt, OpPanel, PassLB, PassEdit);
  PassEdit->clear();
  FactoryRule(false);
  SetShown(false, CtrlBox, TempBox, PIDBox, OnOffBox, ManuBox, FWVersion, AlmBox, AdjustBox);
  state_.EditorShown = false;
}

void TVQR2::FactoryRule(bool show) {
  TMonitorState& s = state_;
  if (show == s.FactoryShown) return;
  SetFactoryVisible(show);
  // Set first: emptying the password box below runs this rule again.
  s.FactoryShown = show;
  if (!show) {
    PassEdit->clear();
    FWVersion->show();
    s.CodeAccepted = false;
  }
}

void TVQR2::SetFactoryVisible(bool visible) {
  SetShown(visible, RTDGainLB, RTDGain, RTDOfsLB, RTDOfs, ColdLB, ColdOfs, TCOfsLB, TCOfs, TCGainLB,
           TCGain, ClearBt1, ClearBt2, OutputType, OutTypeLB);
}

void TVQR2::EnableRule(bool enable) {
  if (RunStop->isEnabled() == enable) return;
  // ComWrite and OutputType stay enabled, so writing can always be switched on again.
  SetEnabled(enable, ATCombo, CtrlSet, HeatCool, RunStop, TempBox, InputType, DegUnit, ManuBox,
             OnOffBox, PIDBox, AlmBox, ALM1Mode, ALM2Mode, AdjustBox, FWVersion, LoadBt);
  if (!state_.ChartShown) FWVersion->show();
  PassLB->hide();
  PassEdit->hide();
  if (!enable) FactoryRule(false);
  WriteBt->setEnabled(state_.BufferValid && enable);
}

void TVQR2::ResetEditor() {
  SaveBt->setEnabled(false);
  WrAllBt->setEnabled(false);
  // The reset cleared FactoryShown with the other flags; the controls of the last session must
  // not stay on screen without the access code.
  SetFactoryVisible(false);
  // A reset disables every editor control, whatever the enable rule last did.
  RunStop->setEnabled(true);
  EnableRule(false);
  DrawBt->setText("View Record");
  SetComboItemHeights();
}

bool TVQR2::AutoTuneShown(int state) const {
  return ATCombo->currentIndex() == state;
}

void TVQR2::LoadBtClick() {
  TMonitorState& s = state_;
  s.LoadRequested = true;
  s.UploadCount = 0;
  s.UploadSeen.reset();
  s.UnlockPending = true;
  UpLoadLabel->setText(" " + LoadBt->text() + " ");
  SetShown(true, UpLoadBar, UpLoadLabel);
  SetEnabled(false, SaveBt, WriteBt, WrAllBt);
}

void TVQR2::UploadComplete() {
  TMonitorState& s = state_;
  if (!s.BufferValid) {
    const int received = static_cast<int>(s.UploadSeen.count());
    // After the reply handler returns: the box must not hold up the line's event delivery.
    QTimer::singleShot(0, this, [this, received] {
      Dialogs().Message(this, QString("Upload incomplete: %1 of 256 bytes received").arg(received),
                        "Message");
    });
    return;
  }
  SaveBt->setEnabled(true);
  WriteBt->setEnabled(s.WriteAllowed[s.SelectedSlot]);
  WrAllBt->setEnabled(true);
}

}  // namespace vidava
