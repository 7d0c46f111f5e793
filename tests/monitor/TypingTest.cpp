// What the user is typing survives a re-read of the selected controller's parameters.
#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>

#include "tests/monitor/EditorFixture.h"

namespace vidava::testing {
namespace {

// Slot 1 on station 1 with KI 11 shown; the user types into KI as a keyboard would.
class Typing : public EditorFixture {
 protected:
  void SetUp() override {
    Start(0x120, {{reg::KI, 11}});
    ASSERT_EQ(KI()->text(), "11");
  }
  QLineEdit* KI() { return window->Editor().KI; }
  void Key(QLineEdit* field, int key, const QString& text = {}) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(field, &press);
  }
  void Type(QLineEdit* field, const QString& text) {
    for (QChar c : text) Key(field, 0, QString(c));
  }
  // The parameters read again, as after a write's echo or a changed status word, up to the
  // read of KP, KI and KD.
  void ReReadKI() {
    window->Engine().RequestReload();
    std::string asked;
    for (int n = 0; n < 30 && asked != "01:4708/3"; ++n) asked = bus->AnswerNext();
    ASSERT_EQ(asked, "01:4708/3");
  }
};

TEST_F(Typing, AReReadBetweenTwoKeysKeepsTheTextAndEnterWritesIt) {
  KI()->selectAll();
  Type(KI(), "1");
  bus->registers[1][reg::KI] = 240;
  ReReadKI();
  EXPECT_EQ(KI()->text(), "1");
  Type(KI(), "2");
  Key(KI(), Qt::Key_Return, "\r");
  bus->Run(5);  // the rest of the pass, then the write
  EXPECT_NE(std::find(link->written.begin(), link->written.end(), WriteRequest(1, reg::KI, "000C")),
            link->written.end());
}

struct EndCase {
  const char* name;
  bool escape;  // else the focus leaves the field
};

class EndingAnEntry : public Typing, public ::testing::WithParamInterface<EndCase> {};

TEST_P(EndingAnEntry, WithoutEnterShowsTheLatestValueRead) {
  KI()->selectAll();
  Type(KI(), "5");
  bus->registers[1][reg::KI] = 33;
  ReReadKI();
  ASSERT_EQ(KI()->text(), "5");
  if (GetParam().escape) {
    Key(KI(), Qt::Key_Escape);
  } else {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(KI(), &out);
  }
  EXPECT_EQ(KI()->text(), "33");
  for (const std::string& asked : bus->Run(3))
    EXPECT_EQ(asked.find(":W"), std::string::npos);  // nothing was written
}

INSTANTIATE_TEST_SUITE_P(Ends, EndingAnEntry,
                         ::testing::Values(EndCase{"Escape", true}, EndCase{"FocusOut", false}),
                         [](const auto& info) { return std::string(info.param.name); });

// The user clicks into a field and selects its text to type over it; a re-read comes in the
// pause (after a write's echo, or because the status asks for one).
class SelectedField : public Typing, public ::testing::WithParamInterface<int> {};

TEST_P(SelectedField, KeepsItsSelectionSoTypingReplacesItAndEnterWritesWhatWasTyped) {
  QApplication::setActiveWindow(window.get());
  KI()->setFocus();
  ASSERT_TRUE(KI()->hasFocus());
  KI()->selectAll();
  bus->registers[1][reg::KI] = static_cast<uint16_t>(GetParam());
  ReReadKI();
  bus->Run(5);  // the rest of the pass
  EXPECT_EQ(KI()->text(), "11");
  EXPECT_EQ(KI()->selectedText(), "11");
  Type(KI(), "30");
  EXPECT_EQ(KI()->text(), "30");
  Key(KI(), Qt::Key_Return, "\r");
  bus->AnswerNext();
  const std::string write = bus->TakeRequest();
  EXPECT_EQ(write, WriteRequest(1, reg::KI, "001E"));
  // The echo's re-read does not touch the field while it has the focus; leaving it shows what
  // the controller holds.
  bus->registers[1][reg::KI] = 31;
  bus->Answer(write);
  ReReadKI();
  EXPECT_EQ(KI()->text(), "30");
  window->Editor().KD->setFocus();
  EXPECT_EQ(KI()->text(), "31");
}

INSTANTIATE_TEST_SUITE_P(ReReadValue, SelectedField, ::testing::Values(11, 240),
                         [](const auto& info) {
                           return info.param == 11 ? std::string("Unchanged")
                                                   : std::string("Changed");
                         });

TEST_F(Typing, AReReadWithNothingTypedRefillsEveryField) {
  bus->registers[1][reg::KI] = 44;
  bus->registers[1][reg::KP] = 321;
  bus->registers[1][reg::ControlMethod] = 1;
  window->Engine().RequestReload();
  bus->Run(15);
  EXPECT_EQ(KI()->text(), "44");
  EXPECT_EQ(window->Editor().KP->text().toStdString(), FormatTenths(321, true));
  EXPECT_EQ(window->Editor().CtrlSet->currentIndex(), 1);
}

TEST_F(Typing, AnOpenListKeepsItsItemUntilItCloses) {
  QComboBox* list = window->Editor().CtrlSet;
  ASSERT_EQ(list->currentIndex(), 0);
  list->showPopup();
  ASSERT_TRUE(list->view()->isVisible());
  bus->registers[1][reg::ControlMethod] = 2;
  window->Engine().RequestReload();
  bus->Run(15);
  EXPECT_EQ(list->currentIndex(), 0);
  list->hidePopup();
  Settle();
  EXPECT_EQ(list->currentIndex(), 2);
}

}  // namespace
}  // namespace vidava::testing
