#pragma once

#include <QFrame>
#include <cstdint>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;

namespace vidava {

class CommandBox;
class ISerialLink;
struct LineChoice;

// The tester's own exchange state; the Monitor and the Recorder keep theirs apart.
struct TesterState {
  bool TesterWaiting = false;  // a frame is out and neither its line nor its time-out came
  QString TesterRxText;        // received since the last Send
  uint16_t TesterRxCount = 0;
  char TesterLastChar = 0;
  std::string TesterTxText;  // last sent, CR LF included
  uint16_t TimeoutTicks = 18;
  uint16_t TimeoutTrigger = 0;
  bool TimerValid = false;  // TimeoutTrigger names a timer of the port as it is open now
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
  void CollectReply(uint16_t count);
  void ReplyTimedOut();
  void AppendReceived(char c);

  ISerialLink& link_;
  TesterState state_;
};

}  // namespace vidava
