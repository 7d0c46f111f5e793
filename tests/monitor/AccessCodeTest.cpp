// The password box: the access code reveals the factory controls filled from the controller,
// any other text hides them again; two words show and hide the debug panel.
#include "tests/monitor/EditorFixture.h"

namespace vidava::testing {
namespace {

class AccessCode : public EditorFixture {
 protected:
  void SetUp() override {
    Start(0x120, {{reg::RTDOffset, 0xFFF6},
                  {reg::RTDGain, 12},
                  {reg::ColdJunction, 5},
                  {reg::TCGain, 0xFFFF},
                  {reg::TCOffset, 3},
                  {reg::OutputType, 1}});
    window->FWVersionDblClick();
  }
  // Types the text into the box one letter at a time, as a user does.
  void Type(const QString& text) {
    for (QChar c : text) window->PassEdit->setText(window->PassEdit->text() + c);
  }
  bool FactoryVisible() const {
    return window->RTDGain->isVisible() && window->ClearBt1->isVisible() &&
           window->OutputType->isVisible() && window->TCGainLB->isVisible();
  }
};

TEST_F(AccessCode, CodeRevealsTheFactoryFieldsAndOneMoreLetterHidesThem) {
  EXPECT_TRUE(window->PassEdit->isVisible());
  EXPECT_FALSE(window->FWVersion->isVisible());
  Type("QZ");
  EXPECT_FALSE(state().CodeAccepted);
  Type("W");
  EXPECT_TRUE(state().CodeAccepted);
  EXPECT_TRUE(state().ReloadRequested);
  // Nothing is sent for it until the next parameter pass; that pass unlocks and reads 12 to 14.
  const std::vector<std::string> asked = bus->Run(20);
  const auto unlock = std::find(asked.begin(), asked.end(), "01:W471B");
  ASSERT_NE(unlock, asked.end());
  EXPECT_EQ(
      std::vector<std::string>(unlock - 1, unlock + 4),
      (std::vector<std::string>{"01:4715/2", "01:W471B", "01:4721/3", "01:4726/2", "01:4720/1"}));
  EXPECT_TRUE(state().FactoryShown);
  EXPECT_TRUE(FactoryVisible());
  EXPECT_EQ(window->RTDOfs->text(), "-1.0");
  EXPECT_EQ(window->RTDGain->text(), "12");
  EXPECT_EQ(window->ColdOfs->text(), "0.5");
  EXPECT_EQ(window->TCGain->text(), "-1");
  EXPECT_EQ(window->TCOfs->text(), "3");
  EXPECT_EQ(window->OutputType->currentText(), "Voltage");

  Type("X");
  EXPECT_FALSE(state().CodeAccepted);
  EXPECT_FALSE(state().FactoryShown);
  EXPECT_FALSE(FactoryVisible());
  EXPECT_TRUE(window->PassEdit->text().isEmpty());
  EXPECT_TRUE(window->FWVersion->isVisible());
}

TEST_F(AccessCode, ReopeningTheWindowHidesTheFactoryFieldsAndTheDebugPanel) {
  Type("QZW");
  bus->Run(20);
  window->PassEdit->setText("probe up");
  ASSERT_FALSE(window->RTDGain->isHidden());
  window->close();
  window->show();
  // They would come back with the editor at the next Connect.
  EXPECT_TRUE(window->RTDGain->isHidden());
  EXPECT_TRUE(window->ClearBt1->isHidden());
  EXPECT_FALSE(window->DebugMess->isVisible());
  EXPECT_FALSE(state().CodeAccepted);
}

TEST_F(AccessCode, ProbeWordsShowAndHideTheDebugPanel) {
  Type("QZW");
  bus->Run(20);
  ASSERT_TRUE(state().FactoryShown);
  window->PassEdit->clear();  // replacing the code passes through other texts
  EXPECT_FALSE(state().FactoryShown);
  window->FWVersionDblClick();
  Type("probe up");
  EXPECT_TRUE(window->DebugMess->isVisible());
  EXPECT_TRUE(window->ErrMess->isVisible());
  window->PassEdit->clear();
  Type("probe out");
  EXPECT_FALSE(window->DebugMess->isVisible());
  EXPECT_FALSE(window->ErrMess->isVisible());
  window->PassLBClick();
  EXPECT_TRUE(window->FWVersion->isVisible());
  EXPECT_FALSE(window->PassEdit->isVisible());
}

}  // namespace
}  // namespace vidava::testing
