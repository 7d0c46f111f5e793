#pragma once

#include <QColor>
#include <QString>
#include <QWidget>
#include <cstdint>
#include <memory>
#include <optional>

#include "recorder/RecordSaving.h"
#include "recorder/TracePage.h"
#include "recording/CycleClock.h"
#include "recording/RecordViewer.h"
#include "recording/SamplingEngine.h"
#include "recording/TraceSlots.h"
#include "recording/TrendChart.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QSlider;
class QSpinBox;
class QTimer;
class QToolBar;
class QToolButton;

namespace vidava {
class ISerialLink;
class ILineSettings;
class ColourPanel;
}  // namespace vidava

namespace vidava::recorder {

class ChartCanvas;
class LoopAnalysis;

// What the Recorder is doing. The window's controls follow it; the panel behind START is red
// in the busy ones (recording, loading, viewing).
enum class RecorderMode {
  RecorderIdle,   // Recorder mode, ready to START
  Recording,      // samples are taken
  ViewerNoFile,   // Viewer mode before a file is chosen
  Loading,        // a record file is read
  Viewing,        // a record file is shown
  ViewerStopped,  // after END VIEW: the file is kept and START shows it again
};

// Recorder mode: a recording runs; Viewer mode: a file is shown.
inline bool Running(RecorderMode mode) {
  return mode == RecorderMode::Recording || mode == RecorderMode::Viewing;
}
inline bool Busy(RecorderMode mode) {
  return Running(mode) || mode == RecorderMode::Loading;
}
inline bool InViewer(RecorderMode mode) {
  return mode != RecorderMode::RecorderIdle && mode != RecorderMode::Recording;
}

// The Recorder window "VQR TEMPERATURE RECORDER": up to eight stations sampled every 1 to 120
// seconds and drawn as a trend chart, or a record file replayed in Viewer mode. It holds its
// port open while in Recorder mode, so the main window's one-tool rule sees it communicating.
class TVQR3 : public QWidget, private SamplingEngine::Listener {
  Q_OBJECT
 public:
  TVQR3(const ILineSettings& settings, std::unique_ptr<ISerialLink> link,
        QWidget* parent = nullptr);
  ~TVQR3() override;

  ISerialLink& SerialLink1() { return *link_; }
  const SamplingEngine& Engine() const { return engine_; }
  const TrendChart& Chart() const { return chart_; }
  const RecordViewer& Viewer() const { return viewer_; }
  const QString& ViewPath() const { return viewPath_; }

  RecorderMode Mode() const { return mode_; }
  bool RecRunning() const { return Running(mode_); }
  // The chart's points: how many are drawn, and point i of slot n's trace as drawn.
  int PointsDrawn() const { return page_.Count(); }
  int32_t DrawnValue(int slot, int i) const { return page_.Drawn(slot, i); }
  // The station whose trace slot n draws; 0: none.
  int DrawnStation(int slot) const { return Stations()[slot]; }

  // Controls; those of slot n live at index n (1..8).
  QToolBar* ToolBar1 = nullptr;
  QToolButton* RecBt = nullptr;
  QToolButton* DrawBt = nullptr;
  QToolButton* SaveBt = nullptr;
  QToolButton* ExitBt3 = nullptr;
  ColourPanel* BackGndP = nullptr;
  QPushButton* StartBt = nullptr;
  PerTrace<QLabel*> Panel{};
  PerTrace<QSpinBox*> ComAddr{};
  QLabel* PSampleTime = nullptr;
  QSpinBox* SampleTime = nullptr;
  QLabel* SecPl = nullptr;
  QLabel* PPropotion = nullptr;
  QLabel* PRate = nullptr;
  ChartCanvas* ResultT = nullptr;
  QLabel* TimeLabel = nullptr;
  QLabel* GetLabel = nullptr;
  QSlider* TrackBar1 = nullptr;
  QWidget* SelPl = nullptr;
  PerTrace<QCheckBox*> AddRbt{};
  QTimer* Timer1 = nullptr;
  QToolButton* AnalyseBt = nullptr;  // Viewer mode only
  LoopAnalysis* Analysis = nullptr;

  // Event handlers.
  void FormShow();
  void FormClose();
  void RecBtClick();
  void OpenBt3Click();
  void SaveBtClick();
  void ExitBt3Click();
  void StartBtClick();
  void ComAddrChange(int tag);
  void SampleTimeChange();
  void Timer1Timer();
  void SerialLink1Trigger(ISerialLink* CP, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  void TrackBar1Change();
  void AddRbt1Click(int tag);

  // Modes (RecorderModes.cpp).
  void EnterRecorderMode();
  void EnterViewerMode();
  void StartRecording();
  void StopRecording();
  void StopViewing();
  void ResumeViewing();
  // White, or red once its station was lost.
  QColor AddressBoxColor(int slot) const;

  // The chart on ResultT, fed from the page (RecorderChart.cpp).
  void ClearChart();
  void PlotNewest();
  void RedrawChart();

  // The record file (RecorderSaving.cpp). START creates the file (when saving is armed), each
  // good reply adds its fields, each completed cycle writes the line, and STOP, the mode
  // changes and closing finish the file.
  void CreateRecordFile();
  void AppendSampleFields(int slot, int pv, int sv);
  void WriteRecordLine();
  void FinishRecordFile();
  // The viewer (RecorderViewer.cpp).
  void LoadRecordFile();
  void ShowViewWindow();
  // The viewer's clock for time labels; nullptr when the shown file's start time is unknown.
  const TimeAxis* ViewerTimeAxis() const;

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Window construction (RecorderLayout.cpp).
  void CreateControls();
  void CreateToolBar();
  void CreateStartControls();
  void CreateAddressControls();
  void CreateSampleControls();
  void CreateChartControls();
  void ConnectHandlers();
  void Layout();

  // Configures and opens the port from the settings dialog; false (after the warning) when
  // it cannot be opened.
  bool OpenPort();
  // START opens the port anew: one whose device hung up would stay dead.
  bool ReopenPort();

  // Mode helpers (RecorderModes.cpp).
  void SetMode(RecorderMode mode);
  PerTrace<int> AddressBoxes() const;
  void SetStartCaption(const QString& caption, const QString& hint);
  QLineEdit* AddressField(int slot) const;
  void PaintAddressBox(int slot, const QColor& color);
  void PaintAddressBoxes(const QColor& color);
  void EnableAddressBoxes(bool enabled);
  void ResetSampleTime();

  // The engine's results (RecorderEngine.cpp, SampleReply.cpp).
  void SampleRead(int slot, int pv, int sv) override;
  void CycleCompleted() override;
  void SlotDropped(int slot) override;
  void NothingLeft() override;
  void ControllerLost() override;
  void LinkFailed(const std::string& reason) override;

  // The station each trace slot draws: the recording's, or in Viewer mode the file's whose
  // check box is ticked.
  PerTrace<int> Stations() const;
  TraceSeries Series() const;
  void ShowChart();

  // Record file and viewer steps (RecorderSaving.cpp, RecorderViewer.cpp).
  void SaveFailed(const std::exception& error);
  void StopSaving();
  void ApplyHeader(const RecordHeader& header);
  void ShowAddresses(const PerTrace<int>& addresses);
  void ViewFailed(const std::exception* error);
  void DrawView(const RecordViewer::View& view);

  const ILineSettings& settings_;
  std::unique_ptr<ISerialLink> link_;
  RecorderMode mode_ = RecorderMode::RecorderIdle;
  SamplingEngine engine_;
  CycleClock cycleClock_;  // started by the sample timer's ticks
  TracePage page_;
  TrendChart chart_;
  RecordSaving saving_;
  RecordViewer viewer_;
  // The viewer's scheduled redraw, and whether it keeps the first line after a change of
  // sample time.
  bool redrawPending_ = false;
  bool repositionPending_ = false;
  QString viewPath_;  // the file shown in Viewer mode, as the dialog returned it
  std::optional<TimeAxis> viewerAxis_;
};

}  // namespace vidava::recorder
