/*
 * Builds the sky-blue tester panel in the constructor: controls first, then tab order, then signal
 * wiring. SetTabOrder and ConnectHandlers both read the member pointers that CreateControls fills,
 * so they must run after it. Each text field is created with its caption label as buddy, and the
 * hex fields and the frame field turn typed text to upper case. A change of command or of any of
 * the three hex fields goes to SCmdBoxSelect, which rebuilds the frame. The three buttons go to
 * the Send, Clear and Close handlers.
 */
#include "tester/TesterPanel.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "tester/CommandBox.h"
#include "tester/UpperCaseValidator.h"
#include "ui/Naming.h"

namespace vidava::tester {

namespace {

QLabel* NewLabel(QWidget* parent, const char* name, const QString& caption) {
  auto* label = Named(new QLabel(caption, parent), name);
  label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  return label;
}

// maxLength 0 keeps Qt's own limit.
QLineEdit* NewEdit(QWidget* parent, const char* name, const QString& accessibleName, int maxLength,
                   QLabel* label) {
  auto* edit = Named(new QLineEdit(parent), name);
  edit->setAccessibleName(accessibleName);
  if (maxLength > 0) edit->setMaxLength(maxLength);
  label->setBuddy(edit);
  return edit;
}

QLineEdit* NewUpperCaseEdit(QWidget* parent, const char* name, const QString& accessibleName,
                            int maxLength, QLabel* label) {
  auto* edit = NewEdit(parent, name, accessibleName, maxLength, label);
  // The validator is parented to the edit, so Qt deletes it together with the edit.
  edit->setValidator(new UpperCaseValidator(edit));
  return edit;
}

// Enter presses the focused button as Space does; the opening leaves the focus on Send.
QPushButton* NewButton(QWidget* parent, const char* name, const QString& caption) {
  auto* button = Named(new QPushButton(caption, parent), name);
  button->setAutoDefault(true);
  return button;
}

}  // namespace

// The tester shows whatever the line says, also between requests.
TesterPanel::TesterPanel(ISerialLink& link, QWidget* parent)
    : QFrame(parent),
      link_(link),
      exchange_(link, TesterReplyTimeoutTicks, TesterMaxReplyChars, LineExchange::Between::Keep) {
  setObjectName("TESTPL");
  setAccessibleName("Single command test");
  setFrameStyle(QFrame::Panel | QFrame::Raised);
  setAutoFillBackground(true);
  // The Window colour only shows because autoFillBackground was switched on just above.
  QPalette skyBlue = palette();
  skyBlue.setColor(QPalette::Window, QColor(166, 202, 240));
  setPalette(skyBlue);
  CreateControls();
  SetTabOrder();
  ConnectHandlers();
}

void TesterPanel::CreateControls() {
  SingleCmdLb = NewLabel(this, "SingleCmdLb", "SINGLE COMMAND TEST");
  SingleCmdLb->setAlignment(Qt::AlignCenter);
  AddrSendLb = NewLabel(this, "AddrSendLb", "ADDRESS");
  // Widths 2, 4 and 4 fit the frame's layout: ":" (1) + station (2) + function (2) + register (4)
  // + data (4) + LRC (2) = 15 characters. BuildTestFrame rejects longer text, and maxLength stops
  // it from being typed.
  SCOMAddr = NewUpperCaseEdit(this, "SCOMAddr", "Station address", 2, AddrSendLb);
  CmdSendLb = NewLabel(this, "CmdSendLb", "COMMAND");
  SCmdBox = Named(new CommandBox(this), "SCmdBox");
  SCmdBox->setAccessibleName("Command");
  CmdSendLb->setBuddy(SCmdBox);
  FuncSendLb = NewLabel(this, "FuncSendLb", "DATA ADDR");
  SFunc = NewUpperCaseEdit(this, "SFunc", "Register address", 4, FuncSendLb);
  DataLenLb = NewLabel(this, "DataLenLb", "WRITE DATA");
  SDataLen = NewUpperCaseEdit(this, "SDataLen", "Words to read or value to write", 4, DataLenLb);
  CheckSumSendLb = NewLabel(this, "CheckSumSendLb", "CHECKSUM");
  // BuildTestFrame fills this field with the frame's last two characters. It is never typed into,
  // so it gets no upper-case validator.
  SChkSum = NewEdit(this, "SChkSum", "Checksum", 0, CheckSumSendLb);
  SChkSum->setEnabled(false);
  // Disabled only so that it is not typed into; the checksum must stay easy to read.
  QPalette readable = SChkSum->palette();
  readable.setColor(QPalette::Disabled, QPalette::Text, Qt::black);
  SChkSum->setPalette(readable);
  SChkSum->setFocusPolicy(Qt::NoFocus);
  SendLb = NewLabel(this, "SendLb", "SEND");
  // No length limit here: a frame edited by hand may have any length and is sent as it stands.
  SendEdit = NewUpperCaseEdit(this, "SendEdit", "Frame to send", 0, SendLb);
  RcvLb = NewLabel(this, "RcvLb", "RECEIVED");
  RcvEdit = NewEdit(this, "RcvEdit", "Received reply", 0, RcvLb);
  // ClickFocus keeps the reply out of the Tab chain, but its text can still be selected and
  // copied.
  RcvEdit->setFocusPolicy(Qt::ClickFocus);
  SendBt = NewButton(this, "SendBt", "Send");
  SClearBt = NewButton(this, "SClearBt", "Clear Result");
  SExitBt = NewButton(this, "SExitBt", "Close");
}

void TesterPanel::SetTabOrder() {
  QWidget* const order[] = {SCOMAddr, SCmdBox, SFunc,    SDataLen,
                            SendEdit, SendBt,  SClearBt, SExitBt};
  // Starting at 1 links each pair i-1, i once. SChkSum and RcvEdit are not in the chain.
  for (size_t i = 1; i < std::size(order); ++i) QWidget::setTabOrder(order[i - 1], order[i]);
}

void TesterPanel::ConnectHandlers() {
  // Passing SCmdBox as the sender switches the data caption between READ WORDS and WRITE DATA.
  // Field edits pass the field, so they only rebuild the frame.
  connect(SCmdBox, &QComboBox::currentIndexChanged, this, [this] { SCmdBoxSelect(SCmdBox); });
  for (QLineEdit* field : {SCOMAddr, SFunc, SDataLen})
    connect(field, &QLineEdit::textChanged, this, [this, field] { SCmdBoxSelect(field); });
  connect(SendBt, &QPushButton::clicked, this, &TesterPanel::SendBtClick);
  connect(SClearBt, &QPushButton::clicked, this, &TesterPanel::SClearBtClick);
  connect(SExitBt, &QPushButton::clicked, this, &TesterPanel::SExitBtClick);
}

}  // namespace vidava::tester
