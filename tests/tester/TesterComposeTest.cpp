// Composing a request in the panel: fields, label, checksum and frame.
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "tests/tester/TesterFixture.h"

namespace vidava::testing {
namespace {

using TesterComposeTest = TesterFixture;

// The reply field is filled first so the test can see that composing clears it.
TEST_F(TesterComposeTest, ReadRequestShowsChecksumAndFrameAndClearsTheReply) {
  panel.RcvEdit->setText("old reply");
  Compose("1", 0, "4700", "2");
  EXPECT_EQ(panel.DataLenLb->text(), "READ WORDS");
  EXPECT_EQ(panel.SChkSum->text(), "B3");
  EXPECT_EQ(panel.SendEdit->text(), ":010347000002B3");
  EXPECT_EQ(Received(), "");
}

// Changing the list alone rebuilds the frame with function 06; the byte sum grows by 3 from 4D to
// 50, so the checksum falls from B3 to B0.
TEST_F(TesterComposeTest, WriteSwitchesLabelAndFunctionWithNewChecksum) {
  Compose("1", 0, "4700", "2");
  panel.SCmdBox->setCurrentIndex(1);
  EXPECT_EQ(panel.DataLenLb->text(), "WRITE DATA");
  EXPECT_EQ(panel.SChkSum->text(), "B0");
  EXPECT_EQ(panel.SendEdit->text(), ":010647000002B0");
}

// With no command chosen the label still reads WRITE DATA, and the frame and checksum stay empty
// even though the other three fields are filled.
TEST_F(TesterComposeTest, NothingIsBuiltUntilACommandIsChosen) {
  EXPECT_EQ(panel.SCmdBox->currentIndex(), -1);
  EXPECT_EQ(panel.DataLenLb->text(), "WRITE DATA");
  Compose("1", -1, "4700", "2");
  EXPECT_EQ(panel.SendEdit->text(), "");
  EXPECT_EQ(panel.SChkSum->text(), "");
}

// field is the object name looked up with findChild, and text is what is put into that field.
struct BadEntry {
  const char* name;
  const char* field;
  const char* text;
};

class TesterBadEntryTest : public TesterFixture, public ::testing::WithParamInterface<BadEntry> {};

// An incomplete or invalid entry leaves the last good frame and the reply on display.
TEST_P(TesterBadEntryTest, KeepsPreviousFrame) {
  // A good frame and a reply are in place first so the test can see that the bad entry disturbs
  // neither.
  Compose("1", 0, "4700", "2");
  panel.RcvEdit->setText("reply");
  panel.findChild<QLineEdit*>(GetParam().field)->setText(GetParam().text);
  EXPECT_EQ(panel.SChkSum->text(), "B3");
  EXPECT_EQ(panel.SendEdit->text(), ":010347000002B3");
  EXPECT_EQ(Received(), "reply");
}

INSTANTIATE_TEST_SUITE_P(Fields, TesterBadEntryTest,
                         ::testing::Values(BadEntry{"AddressNotHex", "SCOMAddr", "G1"},
                                           BadEntry{"AddressEmptied", "SCOMAddr", ""},
                                           BadEntry{"RegisterNotHex", "SFunc", "47X0"},
                                           BadEntry{"DataEmptied", "SDataLen", ""}),
                         [](const auto& info) { return std::string(info.param.name); });

// Sends one key press per character with the key code of its upper-case form but the text as
// given, so any upper-casing or cutting seen afterwards comes from the field itself.
void Type(QWidget* field, const QString& keys) {
  for (QChar key : keys) {
    QKeyEvent press(QEvent::KeyPress, key.toUpper().unicode(), Qt::NoModifier, QString(key));
    QCoreApplication::sendEvent(field, &press);
  }
}

// "1fz" shows as "1F" and "47a0b" as "47A0": the third address character and the fifth register
// character do not appear, and the frame field upper-cases its letters too.
TEST_F(TesterComposeTest, TypingIsUpperCaseAndCutToTheFieldLength) {
  Type(panel.SCOMAddr, "1fz");
  Type(panel.SFunc, "47a0b");
  Type(panel.SendEdit, ":01abc");
  EXPECT_EQ(panel.SCOMAddr->text(), "1F");
  EXPECT_EQ(panel.SFunc->text(), "47A0");
  EXPECT_EQ(panel.SendEdit->text(), ":01ABC");
}

// Tab visits the fields in their order and skips the checksum and the reply.
TEST_F(TesterComposeTest, TabStopsInOrder) {
  // The focus chain is circular, so the walk starts at the address field and ends on coming back
  // to it, keeping only enabled widgets that accept Tab focus.
  std::vector<QString> stops;
  QWidget* widget = panel.SCOMAddr;
  do {
    if (widget->isEnabled() && (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus)
      stops.push_back(widget->objectName());
    widget = widget->nextInFocusChain();
  } while (widget != panel.SCOMAddr);
  const std::vector<QString> expected = {"SCOMAddr", "SCmdBox", "SFunc",    "SDataLen",
                                         "SendEdit", "SendBt",  "SClearBt", "SExitBt"};
  EXPECT_EQ(stops, expected);
  // The checksum is absent from the stops because it is disabled.
  EXPECT_FALSE(panel.SChkSum->isEnabled());
}

TEST_F(TesterComposeTest, ControlsCarryNamesAndCaptions) {
  // Each label must show its caption and carry its object name as its accessible description.
  const std::pair<const char*, const char*> captions[] = {{"SingleCmdLb", "SINGLE COMMAND TEST"},
                                                          {"AddrSendLb", "ADDRESS"},
                                                          {"CmdSendLb", "COMMAND"},
                                                          {"FuncSendLb", "DATA ADDR"},
                                                          {"DataLenLb", "WRITE DATA"},
                                                          {"CheckSumSendLb", "CHECKSUM"},
                                                          {"SendLb", "SEND"},
                                                          {"RcvLb", "RECEIVED"}};
  for (const auto& [name, caption] : captions) {
    auto* label = panel.findChild<QLabel*>(name);
    ASSERT_NE(label, nullptr) << name;
    EXPECT_EQ(label->text(), caption);
    EXPECT_EQ(label->accessibleDescription(), name);
  }
  for (const auto& [name, caption] :
       {std::pair{"SendBt", "Send"}, {"SClearBt", "Clear Result"}, {"SExitBt", "Close"}})
    EXPECT_EQ(panel.findChild<QPushButton*>(name)->text(), caption);
  // Every line edit, the checksum and reply included, must carry its object name as description
  // and have a non-empty accessible name.
  for (auto* edit : panel.findChildren<QLineEdit*>()) {
    EXPECT_EQ(edit->accessibleDescription(), edit->objectName());
    EXPECT_FALSE(edit->accessibleName().isEmpty()) << edit->objectName().toStdString();
  }
  // Item 0 is READ and item 1 WRITE, which is the index Compose passes as command.
  const QStringList items = {panel.SCmdBox->itemText(0), panel.SCmdBox->itemText(1)};
  EXPECT_EQ(items, QStringList({"READ", "WRITE"}));
}

}  // namespace
}  // namespace vidava::testing
