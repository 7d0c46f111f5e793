// The editor shows the controller that is there: after the selected slot's address changes,
// after a download and after a write of the input type.
#include "monitor/EditorFrames.h"
#include "tests/monitor/EditorFixture.h"

namespace vidava::testing {
namespace {

class ControllerChange : public EditorFixture {
 protected:
  // Answers exchanges one by one until done() holds; false when it never did.
  bool RunUntil(const std::function<bool()>& done, int most = 60) {
    for (int n = 0; n < most && !done(); ++n)
      if (bus->AnswerNext().empty()) return false;
    return done();
  }
};

struct AddressCase {
  const char* name;
  bool oldSilent;  // the first controller stopped answering before the address was changed
};

class NewAddress : public ControllerChange, public ::testing::WithParamInterface<AddressCase> {};

TEST_P(NewAddress, EmptiesTheEditorUntilTheNewControllerIsRead) {
  Start(0x120, {{reg::KI, 11}});
  bus->AddStation(2, 0x120);
  bus->registers[2][reg::ControlBits] = 0x000B;
  bus->registers[2][reg::KI] = 22;
  ASSERT_EQ(window->Editor().KI->text(), "11");
  if (GetParam().oldSilent) bus->silent.insert(1);
  window->ComAddr[1]->setValue(2);
  ASSERT_TRUE(RunUntil([&] { return engine().Address(1) == 2; }));
  EXPECT_TRUE(window->Editor().KI->text().isEmpty());
  EXPECT_FALSE(editor().ValuesRead());
  // Nothing typed now may reach the new controller before its values are shown.
  window->Editor().KI->setText("5");
  window->Editor().OnKeyPress(window->Editor().KI, 13);
  const size_t before = link->written.size();
  ASSERT_TRUE(RunUntil([&] { return editor().ValuesRead(); }));
  for (size_t n = before; n < link->written.size(); ++n)
    EXPECT_NE(link->written[n].substr(0, 5), ":0206");  // no write reached it
  EXPECT_EQ(window->Editor().KI->text(), "22");
  EXPECT_TRUE(engine().Connected(1));
}

INSTANTIATE_TEST_SUITE_P(Old, NewAddress,
                         ::testing::Values(AddressCase{"Answering", false},
                                           AddressCase{"TimingOut", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A clone from a controller that shows one decimal onto one that shows none: the download
// changes the input type, and the slot shows the decimals once identified again.
TEST_F(ControllerChange, ADownloadIsFollowedByANewIdentification) {
  Start(0x120, {{reg::InputType, 1}});
  Upload([](int k) { return k; });
  bus->AddStation(2, 0x120);
  bus->registers[2][reg::ControlBits] = 0x000B;
  Connect(2, 2);
  ASSERT_TRUE(RunUntil([&] { return engine().Active(2); }));
  window->Image1Click(2);
  ASSERT_TRUE(RunUntil([&] { return window->Editor().WriteBt->isEnabled(); }));
  ASSERT_FALSE(engine().HasDecimal(2));
  window->Editor().WriteBtClick(window->Editor().WriteBt);
  bus->registers[2][reg::InputType] = 1;  // what the download writes
  ASSERT_TRUE(RunUntil([&] { return !downloading(); }));
  EXPECT_TRUE(RunUntil([&] { return SV(2).toStdString() == FormatSlotValue(300, true); }));
  EXPECT_TRUE(engine().HasDecimal(2));
}

TEST_F(ControllerChange, AWriteOfTheInputTypeIsFollowedByANewIdentification) {
  Start();
  window->Editor().InputType->setCurrentIndex(1);
  window->Editor().CtrlSetSelect(window->Editor().InputType);
  bus->AnswerNext();  // the poll already on the line
  EXPECT_EQ(bus->AnswerNext(), "01:W4710");
  EXPECT_EQ(bus->Run(2), (std::vector<std::string>{"01:471A/2", "01:4710/1"}));
}

}  // namespace
}  // namespace vidava::testing
