#pragma once

#include <QFrame>
#include <cstdint>

namespace vidava {

class ISerialLink;
struct LineChoice;

// The single command tester: the sky-blue panel TESTPL of the main window. It uses the main
// window's serial link; the main window forwards that link's events to SerialLink1Trigger.
class TesterPanel : public QFrame {
  Q_OBJECT
 public:
  TesterPanel(ISerialLink& link, QWidget* parent = nullptr);

  // The opening steps on the link: configure from the settings, open, create the timer,
  // focus Send. Runs again on an already open port when TESTER is chosen twice.
  void OpenTester(const LineChoice& choice);
  void SerialLink1Trigger(ISerialLink* CP, uint16_t Msg, uint16_t TriggerHandle, uint16_t Data);

 signals:
  // Close was pressed: the port is closed; the main window shows its picture again.
  void closed();

 private:
  ISerialLink& link_;
};

}  // namespace vidava
