#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "monitor/EditorHooks.h"
#include "monitor/MonitorState.h"

class QComboBox;
class QGroupBox;
class QImage;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace vidava {

class ChartView;
class ClickPanel;
class ISerialLink;
class ILineSettings;
class PanelImage;
class ParamFileParser;
class TShape;
class TrendChart;

// The Monitor window "VQR MONITOR PROGRAM": four device slots polled by one engine.
class TVQR2 : public QWidget {
  Q_OBJECT
 public:
  TVQR2(const ILineSettings& settings, std::unique_ptr<ISerialLink> link,
        QWidget* parent = nullptr);
  ~TVQR2() override;

  ISerialLink& SerialLink1() { return *link_; }
  const TMonitorState& State() const { return state_; }
  TMonitorState& State() { return state_; }
  // The parameter editor plugs in here; nullptr restores the window's own.
  void SetEditorHooks(std::unique_ptr<MonitorEditorHooks> hooks);

  // Controls of slot n live at index n (1..4).
  PerSlot<PanelImage*> Image{};
  PerSlot<QLabel*> Panel{};
  PerSlot<QSpinBox*> ComAddr{};
  PerSlot<QPushButton*> RunBt{};
  PerSlot<QPushButton*> StopBt{};
  PerSlot<TShape*> ShapeBG{};
  PerSlot<TShape*> RunLED{};
  PerSlot<QLineEdit*> EditP{};  // Edit<n>P
  PerSlot<QLineEdit*> EditS{};  // Edit<n>S
  PerSlot<TShape*> AT{};
  PerSlot<TShape*> OUT{};
  PerSlot<TShape*> ALM1{};
  PerSlot<TShape*> ALM2{};
  PerSlot<TShape*> CDEG{};
  PerSlot<TShape*> FDEG{};
  PerSlot<QLabel*> OutLB{};
  PerSlot<QProgressBar*> OutQty{};
  PerSlot<QLabel*> DoCnt{};
  PerSlot<QLabel*> ErrCnt{};
  PerSlot<TShape*> ErrClearBt{};

  TShape* SelPanel = nullptr;
  QLabel* ErrMess = nullptr;
  QWidget* DebugMess = nullptr;
  QLabel* UpLoadLabel = nullptr;
  QProgressBar* UpLoadBar = nullptr;
  QPushButton* ExitBt2 = nullptr;
  QTimer* Timer1 = nullptr;
  ChartView* DrawIme = nullptr;

  // The parameter editor below the slots (EditorLayout.cpp).
  QGroupBox* CtrlBox = nullptr;
  QComboBox* CtrlSet = nullptr;
  QComboBox* RunStop = nullptr;
  QComboBox* HeatCool = nullptr;
  QComboBox* ComWrite = nullptr;
  QLabel* ATLB = nullptr;
  QComboBox* ATCombo = nullptr;  // objectName "AT"; AT[n] are the slots' lamps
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
  QPushButton* DrawBt = nullptr;
  QString FWCaption;

  // Event handlers.
  void FormShow();
  void FormClose();
  void ExitBt2Click();
  void Image1Click(int tag);
  void RunStopBtClick(int tag);
  void ComAddr1Change(int tag);
  void ErrClearBt1MouseDown(int tag);
  void SaveBtClick();
  void OpenBtClick();
  void DrawBtClick();
  void SerialLink1Trigger(ISerialLink* CP, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  void Timer1Timer();

  // The parameter editor's handlers (EditorWrite.cpp, EditorDisplay.cpp, AccessCode.cpp).
  void OnKeyPress(QLineEdit* Sender, int Key);
  void CtrlSetSelect(QComboBox* Sender);
  void ClearBt1Click(QPushButton* Sender);
  void WriteBtClick(QPushButton* Sender);
  void LoadBtClick();
  void FWVersionDblClick();
  void PassLBClick();
  void PassEditChange();

  // Slot operations.
  void ResetMonitor();
  void SelectSlot(int slot);
  void ConnectSlot(int slot);
  void CancelSlot(int slot);
  void ClearSlot(int slot);

  // The engine.
  void StartCycle();
  void SendNextRequest();
  void SendRead(int reg, int words);
  void SendPendingWrite();
  void HandleReply();
  void DecodeSlotReply(uint16_t w1, uint16_t w2, uint16_t w3);
  void ReportResult();
  void AskAgain();

  // The parameter editor as the engine sees it (EditorDisplay.cpp, EditorWrite.cpp).
  void ShowParameters(int phase, uint16_t w1, uint16_t w2, uint16_t w3);
  void ShowEditorRule();
  void HideEditorRule();
  void FactoryRule(bool show);
  void EnableRule(bool enable);
  void ResetEditor();
  bool AutoTuneShown(int state) const;
  void UploadComplete();
  void PrepareDownloadFrame();
  void DownloadEnded(bool broadcast);

  // The parameter file and the trend chart.
  void SaveToFile();
  void OpenFromFile();
  void TrendTick();
  const TrendChart& Chart() const { return *chart_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Window construction (MonitorLayout.cpp).
  void CreateControls();
  void CreateSlotControls(int slot, const QImage& face);
  void CreateSlotOverlays(int slot);
  void CreateWindowControls();
  void ConnectHandlers();
  void Layout();
  void LayoutSlot(int slot);
  void LayoutOverlays(int slot);
  void PlaceRing(int slot);
  void CreateEditorControls();
  void CreateEditorGroups();
  void CreateOperationPanel();
  void ConnectEditorHandlers();
  void LayoutEditor();
  void SetComboItemHeights();
  void ShowMethodBox(int method);
  void SetFactoryVisible(bool visible);
  void EndDownload();
  std::vector<std::pair<QLineEdit*, int>> FieldRegisters() const;
  std::vector<std::pair<QComboBox*, int>> ComboRegisters() const;

  // Engine steps (MonitorEngine.cpp, MonitorReply.cpp).
  void RunFileAndDownloadWork();
  void SendFrame(const std::string& frame);
  void ReceiveChars(uint16_t count);
  void ReplyTimedOut();
  void EndBroadcastStep();
  void HandleReadReply(uint16_t w1, uint16_t w2, uint16_t w3);
  void StoreUploadWord(uint16_t w1);
  void HandleWriteEcho();
  void AdvancePollPosition();
  void EndOfSweep();
  void EndOfParameterPhase();
  void HideUploadProgress();
  void AbandonTransfer();

  // Errors (MonitorErrors.cpp).
  int ChargedSlot() const;
  void DropSilentSlot(int slot);
  void ShowCounters(int slot);
  void ShowErrorMessage(const QString& text, const QColor& color);

  // Parameter file and chart (MonitorFile.cpp, MonitorChart.cpp).
  QString NoteChosenFile(const QString& path);
  void ShowFileProgress(const QString& caption);
  void StoreOpenedPairs(const ParamFileParser& parsed);
  void CreateChart();
  void PrepareChart();
  void HideChart();

  bool OpenPort();
  void ScaleFont();
  void SetLampColors(int slot, int statusWord);
  void SetOutput(int slot, int value);

  const ILineSettings& settings_;
  std::unique_ptr<ISerialLink> link_;
  std::unique_ptr<MonitorEditorHooks> hooks_;
  TMonitorState state_;
  std::unique_ptr<TrendChart> chart_;
};

}  // namespace vidava
