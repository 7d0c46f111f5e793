#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <memory>

#include "monitor/EditorHooks.h"
#include "monitor/MonitorState.h"

class QImage;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace vidava {

class ChartView;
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
  // The parameter editor, file and chart plug in here; nullptr restores the no-ops.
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

  // The parameter file and the trend chart.
  void SaveToFile();
  void OpenFromFile();
  void TrendTick();
  const TrendChart& Chart() const { return *chart_; }

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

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

  // Errors (MonitorErrors.cpp).
  int ChargedSlot() const;
  void DropSilentSlot(int slot);
  void ShowCounters(int slot);
  void ShowErrorMessage(const QString& text, const QColor& color);

  // Parameter file and chart (MonitorFile.cpp, MonitorChart.cpp).
  void StoreOpenedPairs(const ParamFileParser& parsed);
  void CreateChart();
  void PrepareChart();
  void PlaceChart();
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
