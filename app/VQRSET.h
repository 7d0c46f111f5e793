#pragma once

#include <QDialog>

#include "ui/LineSettings.h"

class QLabel;
class QPushButton;

namespace vidava {

class PortProbe;
class RadioGroup;
struct ComPortInfo;

// The communication settings dialog "COMPORT PROTOCOL". Its five groups are the program's
// only copy of the line settings; the tools read them each time they open their port.
class TVQR1 : public QDialog, public ILineSettings {
  Q_OBJECT
 public:
  explicit TVQR1(QWidget* parent = nullptr);

  LineChoice Choice() const override;
  // Loads the settings file into the groups; throws (groups unchanged) when it is unreadable.
  void LoadSettings();

  QLabel* ComSetLB;
  RadioGroup* ComPort;
  RadioGroup* ComBaudRate;
  RadioGroup* ComParity;
  RadioGroup* ComBitLen;
  RadioGroup* ComStopBit;
  QPushButton* OKBt1;

 protected:
  void showEvent(QShowEvent* event) override;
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
};

}  // namespace vidava
