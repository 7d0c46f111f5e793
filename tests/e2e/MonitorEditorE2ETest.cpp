// The Monitor's parameter editor on the real serial link against simulated controllers: the
// buffer copied from one controller to others, transfers that keep to their controller, the
// factory fields, a refused write, typing while the parameters are read again.
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

#include "protocol/Frame.h"
#include "tests/e2e/MonitorSimFixture.h"

namespace vidava::e2e {
namespace {

using namespace std::chrono_literals;

constexpr int NewSource = 1, OldSource = 2, NewTarget = 3, OldTarget = 4, Protected = 5;
constexpr int SlowStation = 6;    // answers after 500 ms
constexpr int EditedStation = 7;  // its status asks for a re-read in every cycle

// The settings a download must carry over, a negative PV offset among them.
constexpr int Carried[] = {reg::SV,       reg::AL1H,      reg::KP,         reg::KI,
                           reg::PVOffset, reg::InputType, reg::Alarm1Mode, reg::ControlMethod};

class EditorOnSimulator : public MonitorOnSimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override {
    const auto station = [](int address, int fw, std::vector<std::pair<int, int>> settings) {
      return sim::StationSetup{{address, fw, 250, std::move(settings), {}}, {}};
    };
    return {station(NewSource, 0x120,
                    {{reg::SV, 456},
                     {reg::AL1H, 300},
                     {reg::KP, 123},
                     {reg::KI, 99},
                     {reg::PVOffset, -15},
                     {reg::InputType, 1},
                     {reg::Alarm1Mode, 3}}),
            station(OldSource, 0x119,
                    {{reg::SV, 789},
                     {reg::AL1H, 250},
                     {reg::KP, 222},
                     {reg::KI, 77},
                     {reg::PVOffset, -20},
                     {reg::InputType, 2},
                     {reg::ControlMethod, 1}}),
            station(NewTarget, 0x120, {}),
            station(OldTarget, 0x119, {}),
            station(Protected, 0x120, {{reg::ComWrite, 0}}),
            sim::StationSetup{{SlowStation, 0x120, 250, {}, {}}, {{sim::Fault::Slow, 500}}},
            sim::StationSetup{{EditedStation, 0x120, 250, {{reg::KI, 240}}, {}},
                              {{sim::Fault::Edited, 0}}}};
  }

  // The editor shows the selected slot's station after a parameter pass.
  bool EditorShowsSV(int address) {
    const int slot = state().SelectedSlot;
    return edit().EditorShown && state().SlotAddress[slot] == address &&
           window_->Editor().SetV->text().toStdString() ==
               FormatTenths(Peek(address, reg::SV), state().HasDecimal[slot]);
  }
  void ConnectAndWaitForEditor(int slot, int address) {
    Connect(slot, address);
    ASSERT_TRUE(SpinUntil([&] { return EditorShowsSV(address); }, 5000ms)) << address;
  }
  // Connects a further slot and selects it once it takes part in the cycle.
  void ConnectAndSelect(int slot, int address) {
    Connect(slot, address);
    ASSERT_TRUE(SpinUntil([&] { return state().SlotActive[slot]; }, 5000ms));
    window_->Image1Click(slot);
    ASSERT_TRUE(SpinUntil([&] { return EditorShowsSV(address); }, 5000ms)) << address;
  }
  void LoadToBuffer() {
    window_->Editor().LoadBt->click();
    ASSERT_TRUE(SpinUntil([&] { return edit().BufferValid; }, 10000ms));
  }
  void ExpectCarried(int from, int to) {
    for (int r : Carried) EXPECT_EQ(Peek(to, r), Peek(from, r)) << std::hex << r << " " << to;
  }
};

struct CopyCase {
  const char* name;
  int source;
  int target;
  int marker;
};

class CopyBuffer : public EditorOnSimulator, public ::testing::WithParamInterface<CopyCase> {};

TEST_P(CopyBuffer, LoadFromOneStationWriteToAnotherAndReadBack) {
  ConnectAndWaitForEditor(1, GetParam().source);
  LoadToBuffer();
  EXPECT_EQ(edit().LayoutMarker, GetParam().marker);
  ConnectAndSelect(2, GetParam().target);
  ASSERT_TRUE(window_->Editor().WriteBt->isEnabled());
  window_->Editor().WriteBt->click();
  ASSERT_TRUE(SpinUntil([&] { return !state().Downloading; }, 10000ms));
  ExpectCarried(GetParam().source, GetParam().target);
  EXPECT_EQ(Peek(GetParam().target, reg::PVOffset), Peek(GetParam().source, reg::PVOffset));
  ASSERT_TRUE(SpinUntil([&] { return EditorShowsSV(GetParam().target); }, 5000ms));
  EXPECT_EQ(window_->Editor().TPOffs->text().toStdString(),
            FormatTenths(Peek(GetParam().source, reg::PVOffset), true));
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_TRUE(dialogs_.shown.empty());
}

INSTANTIATE_TEST_SUITE_P(Firmware, CopyBuffer,
                         ::testing::Values(CopyCase{"NewFirmware", NewSource, NewTarget, 0},
                                           CopyCase{"OldFirmware", OldSource, OldTarget, 255}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorOnSimulator, BroadcastReachesEveryStation) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  window_->Editor().WrAllBt->click();
  EXPECT_FALSE(window_->Editor().OpPanel->isEnabled());
  ASSERT_TRUE(SpinUntil([&] { return !state().Downloading; }, 15000ms));
  EXPECT_TRUE(window_->Editor().OpPanel->isEnabled());
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  for (int station : {OldSource, NewTarget, OldTarget}) ExpectCarried(NewSource, station);
  ConnectAndSelect(2, NewTarget);
  EXPECT_EQ(window_->Editor().KP->text().toStdString(),
            FormatTenths(Peek(NewSource, reg::KP), true));
}

// A download stays on the controller it started on while the user looks at another slot.
TEST_F(EditorOnSimulator, WriteToSelectWritesItsOwnControllerWhenAnotherSlotIsSelected) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  Connect(3, OldSource);
  ASSERT_TRUE(SpinUntil([&] { return state().SlotActive[3]; }, 5000ms));
  ConnectAndSelect(2, NewTarget);
  std::vector<uint16_t> bystander;
  for (int r : Carried) bystander.push_back(Peek(OldSource, r));
  window_->Editor().WriteBt->click();
  ASSERT_TRUE(SpinUntil([&] { return state().DownloadStep >= DownloadSteps / 2; }, 5000ms));
  window_->Image1Click(3);
  ASSERT_TRUE(SpinUntil([&] { return !state().Downloading; }, 10000ms));
  ExpectCarried(NewSource, NewTarget);
  for (size_t n = 0; n < bystander.size(); ++n)
    EXPECT_EQ(Peek(OldSource, Carried[n]), bystander[n]) << std::hex << Carried[n];
  EXPECT_EQ(state().SelectedSlot, 3);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(EditorOnSimulator, CancellingTheSlotOfAnUploadEndsItAndTheOthersArePolledOn) {
  ConnectAndWaitForEditor(1, NewSource);
  Connect(2, NewTarget);
  ASSERT_TRUE(SpinUntil([&] { return state().SlotActive[2]; }, 5000ms));
  window_->Editor().LoadBt->click();
  ASSERT_TRUE(SpinUntil([&] { return state().UploadCount >= 40; }, 10000ms));
  window_->RunStopBtClick(1 + SlotCount);
  ASSERT_TRUE(SpinUntil([&] { return !dialogs_.shown.empty(); }, 2000ms));
  EXPECT_TRUE(dialogs_.shown[0].text.startsWith("Upload incomplete: "));
  EXPECT_FALSE(edit().BufferValid);
  const int before = state().RequestCount[2];
  ASSERT_TRUE(SpinUntil([&] { return state().RequestCount[2] > before + 5; }, 5000ms));
  EXPECT_EQ(state().ErrorCount[2], 0);
}

// A clone onto a controller whose input type showed no decimals: the slot shows them after.
TEST_F(EditorOnSimulator, ACloneShowsTheDecimalsOfTheNewInputType) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  ConnectAndSelect(2, NewTarget);
  ASSERT_FALSE(state().HasDecimal[2]);
  window_->Editor().WriteBt->click();
  ASSERT_TRUE(SpinUntil([&] { return !state().Downloading; }, 10000ms));
  EXPECT_TRUE(SpinUntil(
      [&] { return window_->EditS[2]->text().toStdString() == FormatSlotValue(456, true); },
      5000ms));
  EXPECT_TRUE(state().HasDecimal[2]);
}

// The user types slowly while every cycle reads the parameters again: what was typed is written.
TEST_F(EditorOnSimulator, AValueTypedSlowlyIsWrittenAsTyped) {
  ConnectAndWaitForEditor(1, EditedStation);
  QLineEdit* ki = window_->Editor().KI;
  ASSERT_EQ(ki->text(), "240");
  const auto key = [ki](int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(ki, &press);
  };
  ki->selectAll();
  key(0, "1");
  const int before = state().RequestCount[1];
  ASSERT_TRUE(SpinUntil([&] { return state().RequestCount[1] > before + 30; }, 5000ms));
  EXPECT_EQ(ki->text(), "1");
  key(0, "2");
  key(Qt::Key_Return, "\r");
  EXPECT_TRUE(SpinUntil([&] { return Peek(EditedStation, reg::KI) == 12; }, 5000ms));
  EXPECT_TRUE(SpinUntil([&] { return ki->text() == "12"; }, 5000ms));
}

// A transfer ends with its window: the next opening waits the normal time for a reply.
TEST_F(EditorOnSimulator, ClosingDuringABroadcastLeavesTheNextOpeningItsNormalTimeout) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  window_->Editor().WrAllBt->click();
  ASSERT_TRUE(SpinUntil([&] { return state().Broadcasting && state().DownloadStep >= 2; }));
  window_->close();
  window_->show();
  EXPECT_TRUE(window_->Editor().OpPanel->isEnabled());
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  Connect(1, SlowStation);
  ASSERT_TRUE(SpinUntil([&] { return !window_->EditP[1]->text().isEmpty(); }, 8000ms));
  EXPECT_TRUE(state().SlotConnected[1]);
  EXPECT_EQ(state().ErrorCount[1], 0);
}

TEST_F(EditorOnSimulator, AccessCodeShowsTheFactoryFieldsAndLoadDefaultResetsTheStation) {
  ConnectAndWaitForEditor(1, NewSource);
  window_->Editor().FWVersionDblClick();
  for (const char* typed : {"Q", "QZ", "QZW"}) window_->Editor().PassEdit->setText(typed);
  ASSERT_TRUE(SpinUntil([&] { return edit().FactoryShown; }, 5000ms));
  EXPECT_TRUE(window_->Editor().RTDGain->isVisible());
  EXPECT_EQ(window_->Editor().RTDGain->text().toStdString(),
            FormatSigned(Peek(NewSource, reg::RTDGain)));
  EXPECT_EQ(window_->Editor().ColdOfs->text().toStdString(),
            FormatTenths(Peek(NewSource, reg::ColdJunction), true));
  EXPECT_EQ(window_->Editor().OutputType->currentIndex(), Peek(NewSource, reg::OutputType));

  dialogs_.confirmAnswers = {true};
  window_->Editor().ClearBt1->click();
  ASSERT_TRUE(SpinUntil([&] { return Peek(NewSource, reg::SV) == 1000; }, 5000ms));
  EXPECT_EQ(Peek(NewSource, reg::PVOffset), 0);
  EXPECT_TRUE(SpinUntil([&] { return EditorShowsSV(NewSource); }, 5000ms))
      << window_->Editor().SetV->text().toStdString();
}

TEST_F(EditorOnSimulator, RefusedWriteIsReportedInDebugModeAndTheEditorReReads) {
  ConnectAndWaitForEditor(1, Protected);
  EXPECT_FALSE(window_->Editor().TempBox->isEnabled());
  window_->Editor().PassEdit->setText("probe up");
  EXPECT_TRUE(window_->ErrMess->isVisible());
  const QString shown = window_->Editor().SetV->text();
  window_->Editor().SetV->setText("12");
  window_->Editor().OnKeyPress(window_->Editor().SetV, 13);
  ASSERT_TRUE(SpinUntil([&] { return window_->ErrMess->text() == "Write data not successed"; }));
  EXPECT_TRUE(SpinUntil([&] { return window_->Editor().SetV->text() == shown; }, 5000ms));
  EXPECT_TRUE(EditorShowsSV(Protected));
}

}  // namespace
}  // namespace vidava::e2e
