// The tester's exchange: opening and closing its port, building the frame, sending it and
// collecting the raw reply.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "serial/ISerialLink.h"
#include "tester/CommandBox.h"
#include "tester/TestFrame.h"
#include "tester/TesterPanel.h"
#include "ui/ErrorBox.h"
#include "ui/LineSettings.h"
#include "ui/ToolPort.h"

namespace vidava::tester {

namespace {

std::string Latin1(const QString& text) {
  return text.toLatin1().toStdString();
}

// Drops CR LF, or a bare LF, from the end of the line; a line that is a lone LF becomes empty.
void CutLineEnd(QString& line) {
  if (line.endsWith(QLatin1String("\r\n")))
    line.chop(2);
  else if (line.endsWith(QLatin1Char('\n')))
    line.chop(1);
}

}  // namespace

void TesterPanel::OpenTester(const LineChoice& choice) {
  exchange_.SetTimeoutTicks(TesterReplyTimeoutTicks);
  // Choosing TESTER again keeps the timer of the open port, so a request in flight still
  // gets its time-out.
  if (!KeepOpenPort(choice)) {
    exchange_.Abandon();
    OpenToolPort(link_, choice, exchange_, this);
  }
  SendBt->setFocus();
}

bool TesterPanel::KeepOpenPort(const LineChoice& choice) {
  if (!link_.Open() || !exchange_.HasTimer()) return false;
  const uint16_t port = link_.ComNumber();
  try {
    ApplyLineChoice(link_, choice);
  } catch (const SerialError&) {
    link_.SetOpen(false);
    exchange_.PortClosed();
    return false;
  }
  // Another port number reopens the link, and its timers go with the old port.
  return link_.Open() && link_.ComNumber() == port;
}

void TesterPanel::SCmdBoxSelect(QObject* Sender) {
  if (Sender == SCmdBox)
    DataLenLb->setText(SCmdBox->currentIndex() == 0 ? "READ WORDS" : "WRITE DATA");
  BuildTestFrame();
}

void TesterPanel::BuildTestFrame() {
  const auto frame = tester::BuildTestFrame(Latin1(SCOMAddr->text()), SCmdBox->currentIndex(),
                                            Latin1(SFunc->text()), Latin1(SDataLen->text()));
  if (!frame) return;
  SChkSum->setText(QString::fromStdString(frame->substr(frame->size() - 2)));
  SendEdit->setText(QString::fromStdString(*frame));
  RcvEdit->clear();
}

// After a failed opening the port is closed and has no timer; Send opens it again on demand
// and, when that fails, the link's own error goes to the error box.
void TesterPanel::EnsurePortAndTimer() {
  if (link_.Open() && exchange_.HasTimer()) return;
  link_.SetOpen(true);
  exchange_.PortOpened();
}

void TesterPanel::SendBtClick() {
  if (exchange_.AwaitingReply() || SendEdit->text().isEmpty()) return;
  state_.TesterRxCount = 0;
  state_.TesterRxText.clear();
  try {
    EnsurePortAndTimer();
    // Exactly as typed or built: a frame edited by hand goes out unchecked.
    exchange_.Send(Latin1(SendEdit->text()) + "\r\n");
  } catch (const SerialError& error) {
    ShowErrorBox(error, this);
  }
}

void TesterPanel::SerialLink1Trigger(ISerialLink*, uint16_t Msg, uint16_t TriggerHandle,
                                     uint16_t Data) {
  // Communication errors end the event quietly; the next Send or time-out starts afresh.
  try {
    const size_t before = exchange_.RxBuffer().size();
    switch (exchange_.OnTrigger(Msg, TriggerHandle, Data)) {
      case LineExchange::Event::Chars:
        return ShowReceived(before, false);
      case LineExchange::Event::Line:
        return ShowReceived(before, true);
      case LineExchange::Event::TimedOut:
        return ShowTimeOut();
      case LineExchange::Event::None:
        return;
    }
  } catch (const SerialError&) {
  }
}

// Characters are shown whether or not a reply is awaited, growing as they come; a line's end
// ends the wait and is not shown.
void TesterPanel::ShowReceived(size_t before, bool lineEnded) {
  const std::string& received = exchange_.RxBuffer();
  state_.TesterRxText += QString::fromLatin1(received.data() + before,
                                             static_cast<qsizetype>(received.size() - before));
  if (lineEnded) {
    exchange_.Finish();
    CutLineEnd(state_.TesterRxText);
  }
  state_.TesterRxCount = static_cast<uint16_t>(state_.TesterRxText.size());
  RcvEdit->setText(state_.TesterRxText);
}

// The exchange has purged the line and dropped what came.
void TesterPanel::ShowTimeOut() {
  state_.TesterRxText.clear();
  state_.TesterRxCount = 0;
  RcvEdit->setText("Received Data Time Out");
}

void TesterPanel::SClearBtClick() {
  RcvEdit->clear();
}

// Closing ends a pending wait, so Send works again after the next opening.
void TesterPanel::SExitBtClick() {
  link_.SetOpen(false);
  exchange_.PortClosed();
  hide();
  RcvEdit->clear();
  emit closed();
}

}  // namespace vidava::tester
