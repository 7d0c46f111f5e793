// Writing from the editor: entries, selections, unlock-first writes, the factory commands and
// the download to the selected slot or to every station.
#include <QKeyEvent>

#include "monitor/EditorFrames.h"
#include "serial/TickClock.h"
#include "tests/monitor/EditorFixture.h"

namespace vidava::testing {
namespace {

class EditorWrite : public EditorFixture {
 protected:
  void SetUp() override { Start(); }
  // Types text into a field and presses Enter, as the key handler sees it.
  void Enter(QLineEdit* field, const QString& text) {
    field->setText(text);
    window->Editor().OnKeyPress(field, 13);
  }
  // The frames the engine sends next, answered by the station.
  std::vector<std::string> Next(int n) {
    bus->AnswerNext();  // the poll already on the line
    return bus->Run(n);
  }
};

struct EntryCase {
  const char* name;
  const char* field;
  const char* text;
  const char* data;  // "" when nothing may be sent
};

class Entries : public EditorWrite, public ::testing::WithParamInterface<EntryCase> {};

TEST_P(Entries, ConvertsTheTextIntoTheWrite) {
  auto* field = window->findChild<QLineEdit*>(GetParam().field);
  Enter(field, GetParam().text);
  const std::string data = GetParam().data;
  bus->AnswerNext();  // the poll already on the line
  const std::string sent = bus->TakeRequest();
  if (data.empty()) {
    EXPECT_EQ(FakeController::Describe(sent).find(":W"), std::string::npos) << sent;
    return;
  }
  const int r = field == window->Editor().SetV ? reg::SV : reg::KI;
  EXPECT_EQ(sent, WriteRequest(1, r, data));
  bus->Answer(sent);
  // The echo starts a new cycle that reads the parameters again.
  EXPECT_EQ(bus->Run(4).back(), "01:4702/3");
}

INSTANTIATE_TEST_SUITE_P(ParseEntry, Entries,
                         ::testing::Values(EntryCase{"SetV25", "SetV", "25", "00FA"},
                                           EntryCase{"SetV2_5", "SetV", "2.5", "0019"},
                                           EntryCase{"SetVMinus1", "SetV", "-1", "FFF6"},
                                           EntryCase{"SetV2_55", "SetV", "2.55", "0019"},
                                           EntryCase{"SetV2Dot", "SetV", "2.", ""},
                                           EntryCase{"SetV2a", "SetV", "2a", ""},
                                           EntryCase{"SetVEmpty", "SetV", "", ""},
                                           EntryCase{"KI7_9", "KI", "7.9", "0007"},
                                           EntryCase{"KI12", "KI", "12", "000C"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorWrite, EnterInAFieldGoesThroughTheKeyHandlerAndTypingStopsAtFiveCharacters) {
  window->Editor().SetV->clear();
  window->Editor().SetV->setFocus();
  for (QChar c : QString("123456")) {
    QKeyEvent key(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(window->Editor().SetV, &key);
  }
  EXPECT_EQ(window->Editor().SetV->text(), "12345");
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, "\r");
  QCoreApplication::sendEvent(window->Editor().SetV, &enter);
  bus->AnswerNext();  // the poll already on the line
  EXPECT_EQ(bus->TakeRequest(), WriteRequest(1, reg::SV, ParseEntry("12345", true)));
}

struct ComboCase {
  const char* name;
  const char* combo;
  int index;
  const char* frameBody;  // register and data of the write
};

class Selections : public EditorWrite, public ::testing::WithParamInterface<ComboCase> {};

TEST_P(Selections, BuildTheRegisterAndIndex) {
  auto* list = window->findChild<QComboBox*>(GetParam().combo);
  list->setCurrentIndex(GetParam().index);
  window->Editor().CtrlSetSelect(list);
  bus->AnswerNext();  // the poll already on the line
  std::string sent = bus->TakeRequest();
  if (sent == UnlockRequest(1)) {
    bus->Answer(sent);
    sent = bus->TakeRequest();
  }
  EXPECT_EQ(sent.substr(7, 6), GetParam().frameBody);
}

INSTANTIATE_TEST_SUITE_P(Combos, Selections,
                         ::testing::Values(ComboCase{"InputTypeTXK", "InputType", 18, "100012"},
                                           ComboCase{"CtrlSetManual", "CtrlSet", 2, "110002"},
                                           ComboCase{"RunStopRun", "RunStop", 1, "190001"},
                                           ComboCase{"Alarm2Mode10", "ALM2Mode", 10, "16000A"},
                                           ComboCase{"AutoTuningOn", "AT", 1, "290001"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EditorWrite, ChoosingAnInputTypeSetsTheDecimalAtOnce) {
  window->Editor().InputType->setCurrentIndex(1);  // K-Type2
  window->Editor().CtrlSetSelect(window->Editor().InputType);
  EXPECT_TRUE(engine().HasDecimal(1));
}

TEST_F(EditorWrite, UnlockFirstWritesGoOutAsTwoExchanges) {
  Enter(window->Editor().RTDGain, "15");
  EXPECT_EQ(Next(2), (std::vector<std::string>{"01:W471B", "01:W4722"}));
  window->Editor().OutputType->setCurrentIndex(2);
  window->Editor().CtrlSetSelect(window->Editor().OutputType);
  EXPECT_EQ(Next(2), (std::vector<std::string>{"01:W471B", "01:W4720"}));
}

// The upload's own unlock is not the field's: a key press does not withdraw it.
TEST_F(EditorWrite, AKeyPressClearsAPendingUnlockButNotTheUploads) {
  window->Editor().OnKeyPress(window->Editor().TCOfs, '1');  // an unlock-first field
  window->Editor().OnKeyPress(window->Editor().SetV, '1');
  EXPECT_NE(Next(1)[0], "01:W471B");
  window->Editor().OnKeyPress(window->Editor().TCOfs, '1');  // asks for it again
  EXPECT_EQ(Next(1)[0], "01:W471B");
  EXPECT_FALSE(editor().TenthsEntry());

  window->Editor().OnKeyPress(window->Editor().SetV, '1');
  window->Editor().LoadBtClick();
  window->Editor().OnKeyPress(window->Editor().SetV, '2');
  EXPECT_EQ(Next(2), (std::vector<std::string>{"01:W471B", "01:472F/1"}));
}

TEST_F(EditorWrite, ClearMfSetAsksFirstThenUnlocksAndSendsTheFixedText) {
  dialogs.confirmAnswers = {false};
  window->Editor().ClearBt1Click(window->Editor().ClearBt2);
  EXPECT_EQ(Next(1)[0].find(":W"), std::string::npos);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Will clear setting, Process anyway ?");

  window->Editor().ClearBt1Click(window->Editor().ClearBt2);
  bus->AnswerNext();
  EXPECT_EQ(bus->TakeRequest(), UnlockRequest(1));
  link->Deliver(UnlockRequest(1));
  const std::string clear = ":011521691A6A";
  const std::string frame = bus->TakeRequest();
  EXPECT_EQ(frame, clear + FrameLRC(clear) + "\r\n");
  // Its echo carries the command's own function code and still ends the write.
  link->Deliver(frame);
  EXPECT_EQ(window->ErrCnt[1]->text(), "0");
  EXPECT_EQ(FakeController::Describe(bus->TakeRequest()), "01:4700/2");
}

TEST_F(EditorWrite, DownloadToTheSelectedSlotWritesTheBufferAndReadsBack) {
  Upload([](int k) { return k; });
  window->Editor().WriteBtClick(window->Editor().WriteBt);
  EXPECT_EQ(window->Editor().UpLoadLabel->text(), " Write to Select");
  EXPECT_EQ(exchange().TimeoutTicks(), DownloadTimeoutTicks);
  bus->AnswerNext();
  std::vector<std::string> frames;
  for (int step = 0; step < 22; ++step) {
    frames.push_back(bus->TakeRequest());
    if (step < 21) {
      EXPECT_EQ(link->TimerTicks(exchange().TimeoutTrigger()), DownloadTimeoutTicks);
    }
    link->Deliver(frames.back());
  }
  for (int step = 0; step < 22; ++step)
    EXPECT_EQ(frames[step], DownloadFrame(editor().Buffer(), 0, step, 1)) << step;
  Settle();
  EXPECT_FALSE(downloading());
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_TRUE(dialogs.shown.empty());
  // A new cycle identifies the controller again and reads the parameters back.
  EXPECT_EQ(bus->Run(11).back(), "01:4702/3");
}

// A refused write and an unanswered last write must not end looking like success.
TEST_F(EditorWrite, DownloadWithFailedWritesSaysHowManyWereNotConfirmed) {
  Upload([](int k) { return k; });
  window->Editor().WriteBtClick(window->Editor().WriteBt);
  bus->AnswerNext();
  const std::string refused = ":018604";
  for (int step = 0; step < 22; ++step) {
    const std::string frame = bus->TakeRequest();
    if (step == 21)
      link->FireActiveTimer();
    else if (step == 5)
      link->Deliver(refused + FrameLRC(refused) + "\r\n");  // locked: code 4
    else
      link->Deliver(frame);
  }
  Settle();
  EXPECT_FALSE(downloading());
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_FALSE(window->Editor().UpLoadBar->isVisible());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Download incomplete: 2 of 22 registers not confirmed");
  EXPECT_EQ(dialogs.shown[0].caption, "Message");
}

// A controller that takes 300 ms for every reply, polls included: the download waits for its
// echoes as long as it has shown it needs, and the editor then shows what it holds.
TEST_F(EditorWrite, ADownloadToAControllerAnswering300msLaterIsConfirmedAndReadBack) {
  Upload([](int k) { return k; });
  auto now = std::chrono::steady_clock::now();
  window->Engine().SetClock([&now] { return now; });
  // The reply comes 300 ms after the request, unless the time-out armed for it fires first.
  auto answerLate = [&](int n) {
    for (int k = 0; k < n; ++k) {
      const std::string frame = bus->TakeRequest();
      if (link->TimerTicks(exchange().TimeoutTrigger()) * kTickMs < 300) {
        link->FireActiveTimer();
        continue;
      }
      now += std::chrono::milliseconds(300);
      bus->Answer(frame);
    }
  };
  answerLate(4);
  window->Editor().WriteBtClick(window->Editor().WriteBt);
  EXPECT_GT(exchange().TimeoutTicks() * kTickMs, 300);
  answerLate(1 + 22);
  Settle();
  EXPECT_FALSE(downloading());
  EXPECT_TRUE(engine().Connected(1));
  EXPECT_EQ(engine().ErrorCount(1), 0);
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_TRUE(dialogs.shown.empty());
  // Read back: identified again, then the parameters.
  bus->registers[1][reg::KP] = 123;
  answerLate(5 + 8);
  EXPECT_EQ(window->Editor().KP->text().toStdString(), FormatTenths(123, true));
}

// A controller that keeps to the line's pace gets the few ticks a download waits.
TEST_F(EditorWrite, ADownloadToAQuickControllerWaitsTheUsualFewTicks) {
  Upload([](int k) { return k; });
  auto now = std::chrono::steady_clock::now();
  window->Engine().SetClock([&now] { return now; });
  for (int k = 0; k < 4; ++k) {
    now += std::chrono::milliseconds(40);
    bus->AnswerNext();
  }
  window->Editor().WriteBtClick(window->Editor().WriteBt);
  EXPECT_EQ(exchange().TimeoutTicks(), DownloadTimeoutTicks);
}

// Nothing of the buffer may go to the next controller connected.
TEST_F(EditorWrite, ADownloadToAStationThatFallsSilentEndsWhenTheSlotIsDropped) {
  Upload([](int k) { return k; });
  window->Editor().WriteBtClick(window->Editor().WriteBt);
  bus->AnswerNext();
  bus->silent.insert(1);
  EXPECT_EQ(bus->Run(5), (std::vector<std::string>{"01:W470F", "01:W4710", "01:W4711"}));
  Settle();
  EXPECT_FALSE(engine().Connected(1));
  EXPECT_FALSE(downloading());
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Download incomplete: 22 of 22 registers not confirmed");
  bus->silent.clear();
  Connect(1, 1);
  EXPECT_EQ(bus->Run(3), (std::vector<std::string>{"01:471A/2", "01:4710/1", "01:4700/2"}));
}

TEST_F(EditorWrite, BroadcastIsPacedByTimeoutsAndFreesThePanelAfter22) {
  Upload([](int k) { return k; });
  window->Editor().WriteBtClick(window->Editor().WrAllBt);
  EXPECT_FALSE(window->Editor().OpPanel->isEnabled());
  EXPECT_EQ(window->Editor().UpLoadLabel->text(), " Broadcast");
  bus->AnswerNext();
  for (int step = 0; step < 22; ++step) {
    EXPECT_EQ(bus->TakeRequest(), DownloadFrame(editor().Buffer(), 0, step, 0)) << step;
    EXPECT_EQ(link->TimerTicks(exchange().TimeoutTrigger()), DownloadTimeoutTicks);
    link->FireActiveTimer();
  }
  Settle();
  EXPECT_FALSE(downloading());
  EXPECT_NE(engine().Running(), Transfer::Broadcasting);
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_TRUE(window->Editor().OpPanel->isEnabled());
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_EQ(engine().ErrorCount(1), 0);
  EXPECT_EQ(FakeController::Describe(bus->TakeRequest()), "01:471A/2");  // identified again
}

// A transfer ends with its window: the next opening starts with the normal time-out, a usable
// operation panel and no progress left on screen.
struct CloseCase {
  const char* name;
  bool broadcast;
};

class CloseDuringDownload : public EditorWrite, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseDuringDownload, LeavesTheNextOpeningAsAFreshOne) {
  Upload([](int k) { return k; });
  ParameterEditor& editor = window->Editor();
  editor.WriteBtClick(GetParam().broadcast ? editor.WrAllBt : editor.WriteBt);
  bus->AnswerNext();
  link->FireActiveTimer();  // one step on the line
  bus->TakeRequest();       // the next one, cut off by the close
  window->close();
  window->show();
  Settle();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_FALSE(downloading());
  EXPECT_EQ(exchange().TimeoutTicks(), ReplyTimeoutTicks);
  EXPECT_TRUE(editor.OpPanel->isEnabled());
  EXPECT_FALSE(editor.UpLoadBar->isVisible());
  Connect(1, 1);
  EXPECT_EQ(link->TimerTicks(exchange().TimeoutTrigger()), ReplyTimeoutTicks);
  EXPECT_EQ(bus->Run(3), (std::vector<std::string>{"01:471A/2", "01:4710/1", "01:4700/2"}));
}

INSTANTIATE_TEST_SUITE_P(Downloads, CloseDuringDownload,
                         ::testing::Values(CloseCase{"Broadcast", true},
                                           CloseCase{"WriteToSelect", false}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::testing
