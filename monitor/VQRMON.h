#pragma once

#include <QWidget>
#include <cstdint>
#include <memory>

#include "monitor/MonitorTypes.h"
#include "monitor/PollEngine.h"

class QImage;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QSpinBox;
class QTimer;

namespace vidava {
class ISerialLink;
class ILineSettings;
}  // namespace vidava

namespace vidava::monitor {

class ChartView;
class PanelImage;
class ParameterEditor;
class TShape;
class TrendChart;

// The Monitor window "VQR MONITOR PROGRAM": four device slots, the parameter editor and the PV
// trend. It shows; the poll engine polls and the editor edits. The window drives the engine and
// shows the slots from what it reports; the editor hears the engine for its own part.
class TVQR2 : public QWidget, private PollEngine::Listener {
  Q_OBJECT
 public:
  TVQR2(const ILineSettings& settings, std::unique_ptr<ISerialLink> link,
        QWidget* parent = nullptr);
  ~TVQR2() override;

  ISerialLink& SerialLink1() { return *link_; }
  PollEngine& Engine() { return *engine_; }
  const PollEngine& Engine() const { return *engine_; }
  ParameterEditor& Editor() { return *editor_; }
  const ParameterEditor& Editor() const { return *editor_; }
  const TrendChart& Chart() const { return *chart_; }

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
  QPushButton* ExitBt2 = nullptr;
  QPushButton* DrawBt = nullptr;
  QTimer* Timer1 = nullptr;
  ChartView* DrawIme = nullptr;

  // Event handlers.
  void FormShow();
  void TakeFoundAddresses();
  void FormClose();
  void ExitBt2Click();
  void Image1Click(int tag);
  void RunStopBtClick(int tag);
  void ComAddr1Change(int tag);
  void ErrClearBt1MouseDown(int tag);
  void DrawBtClick();
  void SerialLink1Trigger(ISerialLink* CP, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  void Timer1Timer();

  // Slot operations.
  void ResetMonitor();
  void SelectSlot(int slot);
  void ConnectSlot(int slot);
  void CancelSlot(int slot);
  void ClearSlot(int slot);
  void TrendTick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // What the engine reports.
  void SlotRead(int slot, int phase, uint16_t w1, uint16_t w2, uint16_t w3) override;
  void ParametersRead(int phase, uint16_t w1, uint16_t w2, uint16_t w3) override;
  void ParameterPassRead() override;
  void AddressChanged(int slot) override;
  void ExchangeEnded(int slot, int code) override;
  void SlotDropped(int slot) override;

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

  void ShowCancelled(int slot, int connectedLeft);
  void ShowEditor();
  void HideEditor();
  void ShowCounters(int slot);
  void ShowErrorMessage(const QString& text, const QColor& color);
  void CreateChart();
  void PrepareChart();
  void HideChart();
  bool OpenPort();
  // A Connect from idle opens the port anew: one whose device hung up would stay dead.
  bool ReopenPort();
  void SetLampColors(int slot, int statusWord);
  void SetOutput(int slot, int value);

  const ILineSettings& settings_;
  std::unique_ptr<ISerialLink> link_;
  std::unique_ptr<PollEngine> engine_;
  std::unique_ptr<ParameterEditor> editor_;
  std::unique_ptr<TrendChart> chart_;
  bool ShowEditorOnLoad = false;  // the editor appears after the first slot's first pass
};

}  // namespace vidava::monitor
