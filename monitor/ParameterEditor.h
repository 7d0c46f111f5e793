#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <bitset>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "monitor/AfterStep.h"
#include "monitor/EditorFrames.h"
#include "monitor/MonitorTypes.h"
#include "monitor/PollEngine.h"

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QWidget;

namespace vidava::monitor {

class ClickPanel;
class ParamFileParser;

// What the parameter editor holds besides its controls.
struct EditorState {
  ParameterMemory ParamBuffer{};
  int LayoutMarker = 0;
  bool BufferValid = false;
  bool EditorShown = false;
  bool TenthsEntry = false;
  bool ShowDecimal = false;
  bool FactoryShown = false;
  bool CodeAccepted = false;
  bool ValuesRead = false;  // the fields hold what the selected controller holds
  bool SaveRequested = false;
  bool OpenRequested = false;
  std::string ParamFileName;  // last file chosen in either dialog, without its folder
};

// The parameter editor below the Monitor's slots: its group boxes, fields and lists, the
// operation panel with the parameter buffer, its file, the upload and download, and the access
// code. It shows what the poll engine reads of the selected controller and hands its writes and
// transfers to the engine by explicit calls, and hears the engine's events for its part as a
// listener of its own. Its dialogs and message boxes come up after the engine's step has
// returned. Its controls are children of the window.
class ParameterEditor : public QObject, private PollEngine::Listener {
  Q_OBJECT
 public:
  ParameterEditor(QWidget& window, PollEngine& engine);

  bool Shown() const { return state_.EditorShown; }
  bool FactoryShown() const { return state_.FactoryShown; }
  // The parameter buffer, its layout marker (0 new, 255 old), and whether it holds a whole
  // controller's memory.
  const ParameterMemory& Buffer() const { return state_.ParamBuffer; }
  int LayoutMarker() const { return state_.LayoutMarker; }
  bool BufferValid() const { return state_.BufferValid; }
  // Last file chosen in either dialog, without its folder.
  const std::string& FileName() const { return state_.ParamFileName; }
  // A save or an open is asked for and not yet done.
  bool SaveRequested() const { return state_.SaveRequested; }
  bool OpenRequested() const { return state_.OpenRequested; }
  bool CodeAccepted() const { return state_.CodeAccepted; }
  // The fields hold what the selected controller holds: Enter writes.
  bool ValuesRead() const { return state_.ValuesRead; }
  // The field in entry takes its value in tenths.
  bool TenthsEntry() const { return state_.TenthsEntry; }
  void Layout();
  // The type of the editor's captions, smaller than the slots'.
  QFont SmallFont() const;

  QLabel* UpLoadLabel = nullptr;
  QProgressBar* UpLoadBar = nullptr;
  QGroupBox* CtrlBox = nullptr;
  QComboBox* CtrlSet = nullptr;
  QComboBox* RunStop = nullptr;
  QComboBox* HeatCool = nullptr;
  QComboBox* ComWrite = nullptr;
  QLabel* ATLB = nullptr;
  QComboBox* ATCombo = nullptr;  // objectName "AT"; the slots' lamps carry the same name
  QLabel* OutTypeLB = nullptr;
  QComboBox* OutputType = nullptr;
  QGroupBox* TempBox = nullptr;
  QComboBox* InputType = nullptr;
  QComboBox* DegUnit = nullptr;
  QLineEdit* SetV = nullptr;
  QLineEdit* UpLimit = nullptr;
  QLineEdit* DnLimit = nullptr;
  QGroupBox* PIDBox = nullptr;
  QLineEdit* KP = nullptr;
  QLineEdit* KI = nullptr;
  QLineEdit* KD = nullptr;
  QLineEdit* HCPeriodPID = nullptr;
  QLineEdit* PDOffs = nullptr;
  QLineEdit* SumOffs = nullptr;
  QGroupBox* OnOffBox = nullptr;
  QLineEdit* Hyst = nullptr;
  QGroupBox* ManuBox = nullptr;
  QLineEdit* OUTQ = nullptr;
  QLineEdit* HCPeriod = nullptr;
  QLineEdit* CurrHi = nullptr;
  QLineEdit* CurrLo = nullptr;
  QGroupBox* AlmBox = nullptr;
  QComboBox* ALM1Mode = nullptr;
  QLineEdit* UpLimit1 = nullptr;
  QLineEdit* DnLimit1 = nullptr;
  QComboBox* ALM2Mode = nullptr;
  QLineEdit* UpLimit2 = nullptr;
  QLineEdit* DnLimit2 = nullptr;
  QGroupBox* AdjustBox = nullptr;
  QLineEdit* TPOffs = nullptr;
  QLabel* RTDGainLB = nullptr;
  QLineEdit* RTDGain = nullptr;
  QLabel* RTDOfsLB = nullptr;
  QLineEdit* RTDOfs = nullptr;
  QLabel* ColdLB = nullptr;
  QLineEdit* ColdOfs = nullptr;
  QLabel* TCOfsLB = nullptr;
  QLineEdit* TCOfs = nullptr;
  QLabel* TCGainLB = nullptr;
  QLineEdit* TCGain = nullptr;
  QPushButton* ClearBt1 = nullptr;
  QPushButton* ClearBt2 = nullptr;
  ClickPanel* FWVersion = nullptr;
  ClickPanel* PassLB = nullptr;
  QLineEdit* PassEdit = nullptr;
  QWidget* OpPanel = nullptr;
  QPushButton* LoadBt = nullptr;
  QPushButton* OpenBt = nullptr;
  QPushButton* SaveBt = nullptr;
  QPushButton* WriteBt = nullptr;
  QPushButton* WrAllBt = nullptr;
  QString FWCaption;

  // The user's handlers.
  void OnKeyPress(QLineEdit* Sender, int Key);
  void CtrlSetSelect(QComboBox* Sender);
  void ClearBt1Click(QPushButton* Sender);
  void WriteBtClick(QPushButton* Sender);
  void LoadBtClick();
  void SaveBtClick();
  void OpenBtClick();
  void FWVersionDblClick();
  void PassLBClick();
  void PassEditChange();

  // The window's rules.
  void ShowEditorRule();
  void HideEditorRule();
  void FactoryRule(bool show);
  // Every opening: the buffer empty, every control disabled, the operation panel usable.
  void ResetEditor();

 signals:
  // The password box took one of the words that show or hide the debug panel.
  void debugShown(bool shown);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // What the engine reports (EditorDisplay.cpp, EditorFile.cpp, EditorWrite.cpp).
  void SlotRead(int slot, int phase, uint16_t w1, uint16_t w2, uint16_t w3) override;
  void ParametersRead(int phase, uint16_t w1, uint16_t w2, uint16_t w3) override;
  void ParameterPassRead() override;
  void FactoryPassRead() override;
  void AddressChanged(int slot) override;
  void BetweenExchanges() override;
  void TransferProgress(int percent) override;
  void UploadEnded(int slot, const ParameterMemory& image, const std::bitset<256>& seen) override;
  void DownloadEnded(int confirmed, bool broadcast) override;

  // The selected slot now names another controller: nothing of the last one stays to be
  // written to it.
  void ForgetValues();
  void EnableRule(bool enable);
  void CreateEditorGroups();
  void CreateOperationPanel();
  void ConnectEditorHandlers();
  void SetComboItemHeights();
  void ShowMethodBox(int method);
  void SetFactoryVisible(bool visible);
  void AcceptCode(bool accepted);
  void EnableBufferButtons();
  void HideUploadProgress();
  std::vector<std::pair<QLineEdit*, int>> FieldRegisters() const;
  std::vector<std::pair<QComboBox*, int>> ComboRegisters() const;
  int SelectedAddress() const;

  // What the user is typing survives a re-read (EditorEntry.cpp).
  void Fill(QLineEdit* field, const QString& text);
  void Pick(QComboBox* list, int index);
  void EndEntry(QLineEdit* field);
  void ForgetEntries();

  // The parameter file (EditorFile.cpp).
  void SaveToFile();
  void OpenFromFile();
  QString NoteChosenFile(const QString& path);
  void ShowFileProgress(const QString& caption);
  void ShowMessage(const QString& text);

  QWidget& window_;
  PollEngine& engine_;
  EditorState state_;
  AfterStep afterStep_{*this};
  bool fileWorkQueued_ = false;              // the save or open waits in afterStep_
  std::map<QLineEdit*, QString> readValue_;  // the controller's latest value of each field
  std::set<QLineEdit*> typedIn_;             // fields the user changed since they were filled
  std::map<QComboBox*, int> pendingPick_;    // items read while their list was open
};

}  // namespace vidava::monitor
