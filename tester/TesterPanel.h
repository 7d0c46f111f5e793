#pragma once

#include <QFrame>
#include <cstdint>
#include <string>

#include "serial/LineExchange.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace vidava {
class ISerialLink;
struct LineChoice;
}  // namespace vidava

namespace vidava::tester {

class CommandBox;

// The tester waits about a second for a reply.
inline constexpr uint16_t TesterReplyTimeoutTicks = 18;
// The count is 16 bits wide; a line without LF that reaches it is cut there.
inline constexpr size_t TesterMaxReplyChars = 0xFFFF;

// What the tester shows of its exchange; the exchange itself (the frame sent, the waiting, the
// time-out) is the panel's own LineExchange, apart from the Monitor's and the Recorder's.
struct TesterState {
  QString TesterRxText;  // received since the last Send, shown as it grows
  uint16_t TesterRxCount = 0;
};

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

  // Handlers of the panel's controls.
  void SCmdBoxSelect(QObject* Sender);
  void SendBtClick();
  void SClearBtClick();
  void SExitBtClick();

  const TesterState& State() const { return state_; }
  const LineExchange& Exchange() const { return exchange_; }
  // A frame is out and neither its line nor its time-out came.
  bool TesterWaiting() const { return exchange_.AwaitingReply(); }

  QLabel* SingleCmdLb;
  QLabel* AddrSendLb;
  QLineEdit* SCOMAddr;
  QLabel* CmdSendLb;
  CommandBox* SCmdBox;
  QLabel* FuncSendLb;
  QLineEdit* SFunc;
  QLabel* DataLenLb;
  QLineEdit* SDataLen;
  QLabel* CheckSumSendLb;
  QLineEdit* SChkSum;
  QLabel* SendLb;
  QLineEdit* SendEdit;
  QLabel* RcvLb;
  QLineEdit* RcvEdit;
  QPushButton* SendBt;
  QPushButton* SClearBt;
  QPushButton* SExitBt;

 signals:
  // Close was pressed: the port is closed; the main window shows its picture again.
  void closed();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void CreateControls();
  void ConnectHandlers();
  void SetTabOrder();
  void Layout();
  void BuildTestFrame();
  bool KeepOpenPort(const LineChoice& choice);
  void EnsurePortAndTimer();
  void ShowReceived(size_t before, bool lineEnded);
  void ShowTimeOut();

  ISerialLink& link_;
  LineExchange exchange_;
  TesterState state_;
};

}  // namespace vidava::tester
