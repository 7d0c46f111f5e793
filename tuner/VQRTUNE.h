#pragma once

#include <QElapsedTimer>
#include <QString>
#include <QWidget>
#include <array>
#include <memory>
#include <optional>
#include <vector>

#include "tuning/SettingsWrite.h"
#include "tuning/StepTestEngine.h"
#include "tuning/TuningRules.h"
#include "tuning/VerifyEngine.h"

class QDoubleSpinBox;
class QLabel;
class QPushButton;
class QSpinBox;
class QTableWidget;

namespace vidava {
class ISerialLink;
class ILineSettings;
}  // namespace vidava

namespace vidava::tuner {

class TunePlot;

// The Tuning window "VQR LOOP TUNING": an open-loop step test on one controller, the fitted
// model and the settings the rules suggest, writing a chosen row, and a set-value step that
// shows how the loop answers before and after. It holds its port while it is open, so the main
// window's one-tool rule sees it communicating. The engines do the work on the line; the window
// shows, asks and starts them, one at a time.
class TVQR5 : public QWidget,
              private tuning::StepTestEngine::Listener,
              private tuning::VerifyEngine::Listener,
              private tuning::SettingsWrite::Listener {
  Q_OBJECT
 public:
  TVQR5(const ILineSettings& settings, std::unique_ptr<ISerialLink> link,
        QWidget* parent = nullptr);
  ~TVQR5() override;

  ISerialLink& SerialLink1() { return *link_; }
  // The engines' sample period; one second unless a test hurries it.
  void SetSampleSeconds(double seconds) { sampleSeconds_ = seconds; }

  QSpinBox* TuneAddr = nullptr;
  QDoubleSpinBox* TuneFrom = nullptr;
  QDoubleSpinBox* TuneTo = nullptr;
  QDoubleSpinBox* TuneLimit = nullptr;
  QPushButton* TuneStartBt = nullptr;
  QPushButton* TuneStopBt = nullptr;
  TunePlot* TuneChart = nullptr;
  QLabel* TuneStatus = nullptr;
  QLabel* TuneModel = nullptr;
  QTableWidget* TuneTable = nullptr;
  QPushButton* TuneWriteBt = nullptr;
  QDoubleSpinBox* TuneVerifyStep = nullptr;
  QPushButton* TuneVerifyBt = nullptr;
  QTableWidget* TuneResult = nullptr;

  void TuneStartBtClick();
  void TuneStopBtClick();
  void TuneWriteBtClick();
  void TuneVerifyBtClick();

 protected:
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  // Construction (TunerLayout.cpp).
  void CreateControls();
  void CreateSetupControls();
  void CreateResultControls();
  void Layout();

  bool OpenPort();
  bool Busy() const;
  // START, Write and Verify only while nothing runs; STOP only while something does.
  void EnableControls();
  void SerialLink1Trigger(uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);
  // A close asked for while the controller is changed waits for the restore.
  void CloseWhenRestored();
  void RestoreBeforeLeaving();

  // The step test (TunerStep.cpp).
  void Sampled(tuning::StepTestEngine::Phase phase, double pv, double elapsed) override;
  void Ended(const tuning::StepTestEngine::Outcome& outcome) override;
  void ShowModel(const tuning::StepTestEngine::Outcome& outcome);
  void ShowTable();
  // Writing a row (TunerWrite.cpp).
  void Ended(const tuning::SettingsWrite::Outcome& outcome) override;
  // Verify (TunerVerify.cpp).
  void Sampled(double pv, double sv, double elapsed) override;
  void Ended(const tuning::VerifyEngine::Outcome& outcome) override;
  void ShowResults();

  const ILineSettings& settings_;
  std::unique_ptr<ISerialLink> link_;
  tuning::StepTestEngine step_;
  tuning::VerifyEngine verify_;
  tuning::SettingsWrite write_;
  double sampleSeconds_ = 1;
  bool closeWhenIdle_ = false;
  QElapsedTimer chartClock_;

  int station_ = 0;                            // of the test the table belongs to
  std::optional<std::array<int, 3>> current_;  // KP, KI, KD found at the test's start
  std::vector<tuning::Suggestion> suggestions_;
  std::optional<tuning::Suggestion> writing_;
  // The last two verifies, older first: what the settings did before and after a change.
  struct Verified {
    QString what;  // station and KP/KI/KD it ran with
    std::optional<tuning::StepMetrics> metrics;
  };
  std::vector<Verified> verified_;
};

}  // namespace vidava::tuner
