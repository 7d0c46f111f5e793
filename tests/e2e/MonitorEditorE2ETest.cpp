// The Monitor's parameter editor on the real serial link against simulated controllers: the
// buffer copied from one controller to others, transfers that keep to their controller, the
// factory fields, a refused write, typing while the parameters are read again.
#include <algorithm>

#include <QApplication>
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
constexpr int Slow300 = 8;        // answers after 300 ms, within the reply time-out
constexpr int Late = 9;           // answers after 1100 ms, just after the reply time-out

// The settings a download must carry over, a negative PV offset among them.
constexpr int Carried[] = {reg::SV,       reg::AL1H,      reg::KP,         reg::KI,
                           reg::PVOffset, reg::InputType, reg::Alarm1Mode, reg::ControlMethod};

class EditorOnSimulator : public MonitorOnSimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override {
    const auto station = [](int address, int fw, std::vector<std::pair<int, int>> settings) {
      return sim::StationSetup{{address, fw, 250, std::move(settings), {}}, {}};
    };
    return {
        station(NewSource, 0x120,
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
        sim::StationSetup{{SlowStation, 0x120, 250, {}}, {{sim::Fault::Slow, 500}}},
        sim::StationSetup{{EditedStation, 0x120, 250, {{reg::KI, 240}}}, {{sim::Fault::Edited, 0}}},
        sim::StationSetup{{Slow300, 0x120, 250, {{reg::SV, 778}}}, {{sim::Fault::Slow, 300}}},
        sim::StationSetup{{Late, 0x120, 250, {{reg::SV, 778}}}, {{sim::Fault::Slow, 1100}}}};
  }

  // The editor shows the selected slot's station after a parameter pass.
  bool EditorShowsSV(int address) {
    const int slot = engine().SelectedSlot();
    return editor().Shown() && engine().Address(slot) == address &&
           window_->Editor().SetV->text().toStdString() ==
               FormatTenths(Peek(address, reg::SV), engine().HasDecimal(slot));
  }
  void ConnectAndWaitForEditor(int slot, int address) {
    Connect(slot, address);
    ASSERT_TRUE(SpinUntil([&] { return EditorShowsSV(address); }, 5000ms)) << address;
  }
  // Connects a further slot and selects it once it takes part in the cycle.
  void ConnectAndSelect(int slot, int address) {
    Connect(slot, address);
    ASSERT_TRUE(SpinUntil([&] { return engine().Active(slot); }, 5000ms));
    window_->Image1Click(slot);
    ASSERT_TRUE(SpinUntil([&] { return EditorShowsSV(address); }, 5000ms)) << address;
  }
  void LoadToBuffer() {
    window_->Editor().LoadBt->click();
    ASSERT_TRUE(SpinUntil([&] { return editor().BufferValid(); }, 10000ms));
  }
  // The slot shows nothing, or one of the values its controller held (with or without the
  // decimal its input type may have changed to), never a value nobody chose.
  bool ShowsNothingWrong(int slot, std::initializer_list<int> pvs, std::initializer_list<int> svs) {
    const auto one = [](const QString& shown, std::initializer_list<int> held) {
      if (shown.trimmed().isEmpty()) return true;
      for (int v : held)
        for (bool decimal : {false, true})
          if (shown.toStdString() == FormatSlotValue(v, decimal)) return true;
      return false;
    };
    return one(window_->EditP[slot]->text(), pvs) && one(window_->EditS[slot]->text(), svs);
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
  EXPECT_EQ(editor().LayoutMarker(), GetParam().marker);
  ConnectAndSelect(2, GetParam().target);
  ASSERT_TRUE(window_->Editor().WriteBt->isEnabled());
  window_->Editor().WriteBt->click();
  ASSERT_TRUE(SpinUntil([&] { return !downloading(); }, 10000ms));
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
  ASSERT_TRUE(SpinUntil([&] { return !downloading(); }, 15000ms));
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
  ASSERT_TRUE(SpinUntil([&] { return engine().Active(3); }, 5000ms));
  ConnectAndSelect(2, NewTarget);
  std::vector<uint16_t> bystander;
  for (int r : Carried) bystander.push_back(Peek(OldSource, r));
  window_->Editor().WriteBt->click();
  ASSERT_TRUE(SpinUntil([&] { return engine().TransferCount() >= DownloadSteps / 2; }, 5000ms));
  window_->Image1Click(3);
  ASSERT_TRUE(SpinUntil([&] { return !downloading(); }, 10000ms));
  ExpectCarried(NewSource, NewTarget);
  for (size_t n = 0; n < bystander.size(); ++n)
    EXPECT_EQ(Peek(OldSource, Carried[n]), bystander[n]) << std::hex << Carried[n];
  EXPECT_EQ(engine().SelectedSlot(), 3);
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(EditorOnSimulator, CancellingTheSlotOfAnUploadEndsItAndTheOthersArePolledOn) {
  ConnectAndWaitForEditor(1, NewSource);
  Connect(2, NewTarget);
  ASSERT_TRUE(SpinUntil([&] { return engine().Active(2); }, 5000ms));
  window_->Editor().LoadBt->click();
  ASSERT_TRUE(SpinUntil([&] { return engine().TransferCount() >= 40; }, 10000ms));
  window_->RunStopBtClick(1 + SlotCount);
  ASSERT_TRUE(SpinUntil([&] { return !dialogs_.shown.empty(); }, 2000ms));
  EXPECT_TRUE(dialogs_.shown[0].text.startsWith("Upload incomplete: "));
  EXPECT_FALSE(editor().BufferValid());
  const int before = engine().RequestCount(2);
  ASSERT_TRUE(SpinUntil([&] { return engine().RequestCount(2) > before + 5; }, 5000ms));
  EXPECT_EQ(engine().ErrorCount(2), 0);
}

// A clone onto a controller whose input type showed no decimals: the slot shows them after.
TEST_F(EditorOnSimulator, ACloneShowsTheDecimalsOfTheNewInputType) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  ConnectAndSelect(2, NewTarget);
  ASSERT_FALSE(engine().HasDecimal(2));
  window_->Editor().WriteBt->click();
  ASSERT_TRUE(SpinUntil([&] { return !downloading(); }, 10000ms));
  EXPECT_TRUE(SpinUntil(
      [&] { return window_->EditS[2]->text().toStdString() == FormatSlotValue(456, true); },
      5000ms));
  EXPECT_TRUE(engine().HasDecimal(2));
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
  const int before = engine().RequestCount(1);
  ASSERT_TRUE(SpinUntil([&] { return engine().RequestCount(1) > before + 30; }, 5000ms));
  EXPECT_EQ(ki->text(), "1");
  key(0, "2");
  key(Qt::Key_Return, "\r");
  EXPECT_TRUE(SpinUntil([&] { return Peek(EditedStation, reg::KI) == 12; }, 5000ms));
  EXPECT_TRUE(SpinUntil([&] { return ki->text() == "12"; }, 5000ms));
}

// The user selects the whole field to type over it while every cycle reads the parameters
// again: the selection stays, typing replaces it and Enter writes exactly what was typed.
TEST_F(EditorOnSimulator, ASelectedFieldTypedOverWhileReReadIsWrittenAsTyped) {
  ConnectAndWaitForEditor(1, EditedStation);
  QLineEdit* ki = window_->Editor().KI;
  ASSERT_EQ(ki->text(), "240");
  QApplication::setActiveWindow(window_.get());
  ki->setFocus();
  ASSERT_TRUE(ki->hasFocus());
  ki->selectAll();
  const auto key = [ki](int code, const QString& text) {
    QKeyEvent press(QEvent::KeyPress, code, Qt::NoModifier, text);
    QCoreApplication::sendEvent(ki, &press);
  };
  const int before = engine().RequestCount(1);
  ASSERT_TRUE(SpinUntil([&] { return engine().RequestCount(1) > before + 30; }, 5000ms));
  EXPECT_EQ(ki->selectedText(), "240");
  key(0, "3");
  key(0, "0");
  EXPECT_EQ(ki->text(), "30");
  key(Qt::Key_Return, "\r");
  EXPECT_TRUE(SpinUntil([&] { return Peek(EditedStation, reg::KI) == 30; }, 5000ms));
  SpinFor(300ms);
  EXPECT_EQ(Peek(EditedStation, reg::KI), 30);
  EXPECT_EQ(ki->text(), "30");
}

// A controller that answers in 300 ms: every echo of the download comes, the slot shows only
// what the controller held, and the editor then shows what it holds now.
TEST_F(EditorOnSimulator, WriteToSelectOnAControllerAnswering300msLaterIsConfirmed) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  Connect(2, Slow300);
  ASSERT_TRUE(SpinUntil([&] { return engine().Active(2); }, 5000ms));
  window_->Image1Click(2);
  ASSERT_TRUE(SpinUntil(
      [&] { return EditorShowsSV(Slow300) && window_->Editor().WriteBt->isEnabled(); }, 15000ms));
  // The download changes SV and the PV offset.
  const int pv = Peek(Slow300, reg::PV), sv = Peek(Slow300, reg::SV);
  const int newSv = Peek(NewSource, reg::SV);
  bool wrong = false;
  const auto watch = [&] {
    wrong = wrong || !ShowsNothingWrong(2, {pv, Peek(Slow300, reg::PV)}, {sv, newSv});
  };
  window_->Editor().WriteBt->click();
  ASSERT_TRUE(SpinUntil([&] { return watch(), !downloading(); }, 20000ms));
  SpinFor(50ms);
  EXPECT_TRUE(dialogs_.shown.empty());
  EXPECT_TRUE(engine().Connected(2));
  ExpectCarried(NewSource, Slow300);
  EXPECT_TRUE(SpinUntil(
      [&] {
        watch();
        return EditorShowsSV(Slow300) && window_->Editor().KP->text().toStdString() ==
                                             FormatTenths(Peek(NewSource, reg::KP), true);
      },
      15000ms));
  EXPECT_FALSE(wrong);
}

// A controller whose replies come just after the time-out (a slow device server, a radio
// link), alone on the line: each reply arrives while the next request is out. Neither its slot
// nor the editor ever shows what it sent for another request, also while a Write to Select to
// it runs; what the download could not confirm is reported as such.
TEST_F(EditorOnSimulator, AControllerAnsweringAfterTheTimeOutShowsNoWrongValues) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  Connect(2, Late);
  ASSERT_TRUE(SpinUntil([&] { return engine().Active(2); }, 5000ms));
  window_->Image1Click(2);
  window_->RunStopBtClick(1 + SlotCount);
  const int pv = Peek(Late, reg::PV), sv = Peek(Late, reg::SV), kp = Peek(Late, reg::KP);
  const int newSv = Peek(NewSource, reg::SV), newKp = Peek(NewSource, reg::KP);
  bool wrong = false;
  const auto field = [](QLineEdit* f, std::initializer_list<std::string> held) {
    const std::string shown = f->text().toStdString();
    return shown.empty() || std::find(held.begin(), held.end(), shown) != held.end();
  };
  const auto watch = [&] {
    wrong = wrong || !ShowsNothingWrong(2, {pv, Peek(Late, reg::PV)}, {sv, newSv}) ||
            !field(window_->Editor().SetV, {FormatTenths(sv, false), FormatTenths(newSv, false),
                                            FormatTenths(newSv, true)}) ||
            !field(window_->Editor().KP, {FormatTenths(kp, true), FormatTenths(newKp, true)});
  };
  ASSERT_TRUE(window_->Editor().WriteBt->isEnabled());
  window_->Editor().WriteBt->click();
  EXPECT_TRUE(SpinUntil([&] { return watch(), !downloading(); }, 10000ms));
  // Its time-outs drop it.
  EXPECT_TRUE(SpinUntil([&] { return watch(), !engine().Connected(2); }, 20000ms));
  EXPECT_FALSE(wrong);
  ASSERT_EQ(dialogs_.shown.size(), 1u);
  EXPECT_TRUE(dialogs_.shown[0].text.endsWith("registers not confirmed"));
  // Polled on its own, it is dropped after its time-outs as well, showing nothing wrong.
  Connect(2, Late);
  EXPECT_TRUE(SpinUntil([&] { return watch(), !engine().Connected(2); }, 20000ms));
  EXPECT_FALSE(wrong);
}

// A transfer ends with its window: the next opening waits the normal time for a reply.
TEST_F(EditorOnSimulator, ClosingDuringABroadcastLeavesTheNextOpeningItsNormalTimeout) {
  ConnectAndWaitForEditor(1, NewSource);
  LoadToBuffer();
  window_->Editor().WrAllBt->click();
  ASSERT_TRUE(SpinUntil([&] {
    return engine().Running() == Transfer::Broadcasting && engine().TransferCount() >= 2;
  }));
  window_->close();
  window_->show();
  EXPECT_TRUE(window_->Editor().OpPanel->isEnabled());
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  Connect(1, SlowStation);
  ASSERT_TRUE(SpinUntil([&] { return !window_->EditP[1]->text().isEmpty(); }, 8000ms));
  EXPECT_TRUE(engine().Connected(1));
  EXPECT_EQ(engine().ErrorCount(1), 0);
}

TEST_F(EditorOnSimulator, AccessCodeShowsTheFactoryFieldsAndLoadDefaultResetsTheStation) {
  ConnectAndWaitForEditor(1, NewSource);
  window_->Editor().FWVersionDblClick();
  for (const char* typed : {"Q", "QZ", "QZW"}) window_->Editor().PassEdit->setText(typed);
  ASSERT_TRUE(SpinUntil([&] { return editor().FactoryShown(); }, 5000ms));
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
