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
    window->Editor().FWVersionDblClick();
  }
  // Types the text into the box one letter at a time, as a user does.
  void Type(const QString& text) {
    for (QChar c : text) window->Editor().PassEdit->setText(window->Editor().PassEdit->text() + c);
  }
  bool FactoryVisible() const {
    return window->Editor().RTDGain->isVisible() && window->Editor().ClearBt1->isVisible() &&
           window->Editor().OutputType->isVisible() && window->Editor().TCGainLB->isVisible();
  }
};

TEST_F(AccessCode, CodeRevealsTheFactoryFieldsAndOneMoreLetterHidesThem) {
  EXPECT_TRUE(window->Editor().PassEdit->isVisible());
  EXPECT_FALSE(window->Editor().FWVersion->isVisible());
  Type("QZ");
  EXPECT_FALSE(editor().CodeAccepted());
  Type("W");
  EXPECT_TRUE(editor().CodeAccepted());
  // Nothing is sent for it until the next parameter pass; that pass unlocks and reads 12 to 14.
  const std::vector<std::string> asked = bus->Run(20);
  const auto unlock = std::find(asked.begin(), asked.end(), "01:W471B");
  ASSERT_NE(unlock, asked.end());
  EXPECT_EQ(
      std::vector<std::string>(unlock - 1, unlock + 4),
      (std::vector<std::string>{"01:4715/2", "01:W471B", "01:4721/3", "01:4726/2", "01:4720/1"}));
  EXPECT_TRUE(editor().FactoryShown());
  EXPECT_TRUE(FactoryVisible());
  EXPECT_EQ(window->Editor().RTDOfs->text(), "-1.0");
  EXPECT_EQ(window->Editor().RTDGain->text(), "12");
  EXPECT_EQ(window->Editor().ColdOfs->text(), "0.5");
  EXPECT_EQ(window->Editor().TCGain->text(), "-1");
  EXPECT_EQ(window->Editor().TCOfs->text(), "3");
  EXPECT_EQ(window->Editor().OutputType->currentText(), "Voltage");

  Type("X");
  EXPECT_FALSE(editor().CodeAccepted());
  EXPECT_FALSE(editor().FactoryShown());
  EXPECT_FALSE(FactoryVisible());
  EXPECT_TRUE(window->Editor().PassEdit->text().isEmpty());
  EXPECT_TRUE(window->Editor().FWVersion->isVisible());
}

TEST_F(AccessCode, ReopeningTheWindowHidesTheFactoryFieldsAndTheDebugPanel) {
  Type("QZW");
  bus->Run(20);
  window->Editor().PassEdit->setText("probe up");
  ASSERT_FALSE(window->Editor().RTDGain->isHidden());
  window->close();
  window->show();
  // They would come back with the editor at the next Connect.
  EXPECT_TRUE(window->Editor().RTDGain->isHidden());
  EXPECT_TRUE(window->Editor().ClearBt1->isHidden());
  EXPECT_FALSE(window->DebugMess->isVisible());
  EXPECT_FALSE(editor().CodeAccepted());
}

TEST_F(AccessCode, ProbeWordsShowAndHideTheDebugPanel) {
  Type("QZW");
  bus->Run(20);
  ASSERT_TRUE(editor().FactoryShown());
  window->Editor().PassEdit->clear();  // replacing the code passes through other texts
  EXPECT_FALSE(editor().FactoryShown());
  window->Editor().FWVersionDblClick();
  Type("probe up");
  EXPECT_TRUE(window->DebugMess->isVisible());
  EXPECT_TRUE(window->ErrMess->isVisible());
  window->Editor().PassEdit->clear();
  Type("probe out");
  EXPECT_FALSE(window->DebugMess->isVisible());
  EXPECT_FALSE(window->ErrMess->isVisible());
  window->Editor().PassLBClick();
  EXPECT_TRUE(window->Editor().FWVersion->isVisible());
  EXPECT_FALSE(window->Editor().PassEdit->isVisible());
}

}  // namespace
}  // namespace vidava::testing
