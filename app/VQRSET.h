#pragma once

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>
#include <vector>

#include "scan/ScanEngine.h"
#include "serial/ISerialLink.h"
#include "ui/LineSettings.h"

class QCheckBox;
class QLayout;
class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;

namespace vidava {

class PortProbe;
class RadioGroup;
struct ComPortInfo;

// The communication settings dialog "COMPORT PROTOCOL". Its five groups are the program's
// only copy of the line settings; the tools read them each time they open their port. Its
// bus scan finds the controllers on the line and offers their settings.
class TVQR1 : public QDialog, public ILineSettings, private scan::ScanEngine::Listener {
  Q_OBJECT
 public:
  explicit TVQR1(QWidget* parent = nullptr);
  ~TVQR1() override;

  LineChoice Choice() const override;
  std::vector<int> TakeFoundAddresses() const override;

  // The scan's own port, held while it runs as a tool holds its port.
  void SetScanLink(std::unique_ptr<ISerialLink> link);
  ISerialLink& ScanLink() { return *scanLink_; }
  // Whether a tool has its port open; the scan waits until none has.
  std::function<bool()> ToolPortOpen = [] { return false; };
  // Loads the settings file into the groups; throws (groups unchanged) when it is unreadable.
  void LoadSettings();

  QLabel* ComSetLB;
  RadioGroup* ComPort;
  RadioGroup* ComBaudRate;
  RadioGroup* ComParity;
  RadioGroup* ComBitLen;
  RadioGroup* ComStopBit;
  QPushButton* OKBt1;
  QPushButton* ScanBt;
  QCheckBox* ScanAllCk;
  QPushButton* ScanStopBt;
  QProgressBar* ScanProgress;
  QListWidget* ScanList;

  void ScanBtClick();
  void ScanStopBtClick();
  // A found controller chosen: its line settings go into the groups (OK still saves them).
  void ScanListClick(int row);

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void CreateControls();
  void ArrangeControls();
  void FormShow();
  void OKBt1Click();
  void SetChoice(const LineChoice& choice);
  void DescribePorts();
  void PortDescribed(int comNumber, const ComPortInfo& info);

  PortProbe* probe_;

  void CreateScanControls();
  QLayout* ScanSection();
  void UpdateScanBt();
  void EndScan();

  void Progress(int done, int total) override;
  void ControllerFound(const scan::FoundController& found) override;
  void AddressUnreadable(int address, const LineChoice& line) override;
  void ScanFinished() override;
  void LinkFailed(const std::string& reason) override;

  std::unique_ptr<ISerialLink> scanLink_;
  std::unique_ptr<scan::ScanEngine> scan_;
  std::vector<LineChoice> listed_;           // the line settings of ScanList's rows (found ones)
  mutable std::vector<int> foundAddresses_;  // until the Monitor's next opening takes them
  QTimer scanBtTimer_;                       // follows the tools' ports while shown
};

}  // namespace vidava
