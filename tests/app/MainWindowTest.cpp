/*
 * Drives the main window shell under gtest, with fixture-supplied serial links and a recorder of
 * the dialogs shown. It checks window creation and scaling, captions, and the order of the menu
 * and tool bar. It also checks that one tool's open port refuses the others, that the tester panel
 * takes over the picture and tool bar, and the Recorder's port lifetime. Further tests cover
 * restoring minimised windows, the About box, leaving the event loop, and exceptions escaping
 * handlers. The one-tool rule runs as a parameterised suite on pseudo-terminal ports; the rest use
 * ShellFixture, whose links expose failOpen and timers.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <stdexcept>
#include <vector>

#include "app/RadioGroup.h"
#include "tester/TesterPanel.h"
#include "tests/app/ShellFixture.h"
#include "ui/Screen.h"

namespace vidava {
namespace {

using Shell = testing::ShellFixture;
using testing::ScriptedLink;

TEST_F(Shell, CreatesTheWindowsInOrderScaledToA1024PixelScreen) {
  // The value is 1024 only because the test main points the offscreen platform at a 1024-pixel
  // screen config.
  EXPECT_EQ(ScreenWidth, 1024);
  // Links are asked for by the main window, the Monitor, the Recorder, the settings dialog's
  // scan, then the Tuning window, each with its window's design values.
  ASSERT_EQ(links.size(), 5u);
  // Each link is checked against its own window's design values, not against a shared default.
  EXPECT_TRUE(TesterLink().AutoOpen());
  EXPECT_EQ(TesterLink().StopBits(), 1);
  EXPECT_FALSE(MonitorLink().AutoOpen());
  EXPECT_EQ(MonitorLink().StopBits(), 0);
  EXPECT_TRUE(RecorderLink().AutoOpen());
  EXPECT_FALSE(TuningLink().AutoOpen());
  // All five links start closed at 9600 baud with even parity, so nothing opens a port at
  // start-up.
  for (auto* link : links) {
    EXPECT_FALSE(link->Open());
    EXPECT_EQ(link->Baud(), 9600);
    EXPECT_EQ(link->Parity(), TParity::pEven);
  }
  const TVQR0& main = *app->TVQR0;
  // Design sizes times 1024/780, truncated.
  EXPECT_EQ(main.size(), QSize(750, 543));
  EXPECT_EQ(main.Image1->geometry(), QRect(355, 174, 280, 150));
  // Worked from the panel's 353 x 230 design size: 353*1024/780 = 463.4 truncates to 463, and
  // 230*1024/780 = 301.9 truncates to 301.
  EXPECT_EQ(main.TESTPL->geometry(), QRect(334, 157, 463, 301));
  EXPECT_TRUE(main.TESTPL->isHidden());
  EXPECT_EQ(main.ToolButton3->size(), QSize(51, 49));
  // The button grows with the scale, while its icon stays at 32 x 32.
  EXPECT_EQ(main.ToolButton3->iconSize(), QSize(32, 32));
  EXPECT_FALSE(main.Image1->pixmap().isNull());
}

TEST_F(Shell, CaptionsOfTheSixWindows) {
  // The test calls SetUpApplicationLook itself before reading the application name.
  SetUpApplicationLook();
  EXPECT_EQ(QApplication::applicationName(), "VQR Communication Program");
  EXPECT_EQ(app->TVQR0->windowTitle(), "VQR COMMUNICATION PROGRAM");
  EXPECT_EQ(app->TVQR1->windowTitle(), "COMPORT PROTOCOL");
  EXPECT_EQ(app->TVQR2->windowTitle(), "VQR MONITOR PROGRAM");
  EXPECT_EQ(app->TVQR4->windowTitle(), "ABOUT");
  EXPECT_EQ(app->TVQR3->windowTitle(), "VQR TEMPERATURE RECORDER");
  EXPECT_EQ(app->TVQR5->windowTitle(), "VQR LOOP TUNING");
}

TEST_F(Shell, MenuAndToolBarInDesignOrder) {
  const TVQR0& main = *app->TVQR0;
  QStringList menu;
  for (QAction* item : main.MainMenu1->actions()) menu << item->text();
  EXPECT_EQ(menu, (QStringList{"PROTOCOL", "CONNECT", "EXIT", "ABOUT"}));
  QStringList connect;
  // Each entry joins objectName and text, so renaming either one fails the comparison.
  for (QAction* item : main.FUNCTION1->actions())
    connect << item->objectName() + "=" + item->text();
  EXPECT_EQ(connect, (QStringList{"MONITOR1=MONITOR", "RECODER1=RECODER", "ESTER1=TESTER",
                                  "TUNING1=TUNING"}));
  QStringList bar;
  for (QAction* item : main.ToolBar1->actions()) {
    QWidget* widget = main.ToolBar1->widgetForAction(item);
    // Entries compare as objectName|toolTip; a button without a tip leaves the text ending in the
    // bar.
    bar << widget->objectName() + "|" + widget->toolTip();
  }
  EXPECT_EQ(bar, (QStringList{"ToolButton1|", "ToolButton2|VQR COM PROTOCOL", "ToolButton9|",
                              "ToolButton3|VQR MONITOR", "ToolButton4|VQR RECODER",
                              "ToolButton5|SINGLE COMMAND TEST", "ToolButton11|VQR LOOP TUNING",
                              "ToolButton10|", "ToolButton6|EXIT PROGRAM",
                              "ToolButton7|ABOUT THIS PROGRAM", "ToolButton12|"}));
  // Every image-list entry must give a 32 x 32 pixmap; the streamed index names the one that
  // failed.
  for (int i = 0; i < main.ImageList1.size(); ++i)
    EXPECT_FALSE(main.ImageList1[i].pixmap(32, 32).isNull()) << "image " << i;
}

// None and Settings have no link in LinkOf. None, Settings and Scan all fall to PROTOCOL1 in
// CommandFor and to TVQR1 in Shown.
enum class Tool { None, Tester, Monitor, Recorder, Tuning, Settings, Scan };

// One row of the one-tool rule. An empty refusal means the chosen command must succeed without any
// dialog.
struct OneToolCase {
  const char* name;
  Tool open;     // whose port is open
  Tool command;  // what the user chooses
  const char* refusal;
};

// kOther is expected when a tool is chosen, and kAny when the settings are chosen.
const char* const kOther = "Please close other communication program first !";
const char* const kAny = "Please close communication program first !";

// The rule is checked on the real links, the ports being pseudo-terminals.
class OneTool : public testing::PtyShellFixture, public ::testing::WithParamInterface<OneToolCase> {
 protected:
  // The scan's port is the settings dialog's ScanLink, not a SerialLink1.
  ISerialLink* LinkOf(Tool tool) {
    switch (tool) {
      case Tool::Tester:
        return &app->TVQR0->SerialLink1();
      case Tool::Monitor:
        return &app->TVQR2->SerialLink1();
      case Tool::Recorder:
        return &app->TVQR3->SerialLink1();
      case Tool::Tuning:
        return &app->TVQR5->SerialLink1();
      case Tool::Scan:
        return &app->TVQR1->ScanLink();
      default:
        return nullptr;
    }
  }
  QAction* CommandFor(Tool tool) {
    switch (tool) {
      case Tool::Tester:
        return app->TVQR0->ESTER1;
      case Tool::Monitor:
        return app->TVQR0->MONITOR1;
      case Tool::Recorder:
        return app->TVQR0->RECODER1;
      case Tool::Tuning:
        return app->TVQR0->TUNING1;
      default:
        return app->TVQR0->PROTOCOL1;
    }
  }
  // The tester is a panel inside the main window, so isHidden reads its own flag whether or not
  // the main window is on screen. The other tools are separate windows.
  bool Shown(Tool tool) {
    switch (tool) {
      case Tool::Tester:
        return !app->TVQR0->TESTPL->isHidden();
      case Tool::Monitor:
        return app->TVQR2->isVisible();
      case Tool::Recorder:
        return app->TVQR3->isVisible();
      case Tool::Tuning:
        return app->TVQR5->isVisible();
      default:
        return app->TVQR1->isVisible();
    }
  }
};

TEST_P(OneTool, RefusesWhileAnotherToolsPortIsOpen) {
  const auto& row = GetParam();
  // Only the port is opened and the holding tool's window is never shown, so the refusal must rest
  // on the port state alone.
  if (auto* link = LinkOf(row.open)) link->SetOpen(true);
  CommandFor(row.command)->trigger();
  // A non-empty refusal text means one Message box with exactly that text and caption, and the
  // chosen tool must stay hidden.
  if (*row.refusal) {
    ASSERT_EQ(dialogs.shown.size(), 1u);
    EXPECT_EQ(dialogs.shown[0].kind, "Message");
    EXPECT_EQ(dialogs.shown[0].text, row.refusal);
    EXPECT_EQ(dialogs.shown[0].caption, "Message");
    EXPECT_FALSE(Shown(row.command));
    // A refusal must leave the tool bar usable.
    EXPECT_TRUE(app->TVQR0->ToolBar1->isEnabled());
  } else {
    EXPECT_TRUE(dialogs.shown.empty());
    EXPECT_TRUE(Shown(row.command));
  }
  // Starting or refusing a tool never closes another tool's port.
  if (auto* link = LinkOf(row.open)) {
    EXPECT_TRUE(link->Open());
  }
}

// The Again rows choose the tool whose port is already open, which must be allowed. The Idle rows
// start with no port open. The last argument names each case by its name field.
INSTANTIATE_TEST_SUITE_P(
    Commands, OneTool,
    ::testing::Values(OneToolCase{"TesterBlocksMonitor", Tool::Tester, Tool::Monitor, kOther},
                      OneToolCase{"TesterBlocksRecorder", Tool::Tester, Tool::Recorder, kOther},
                      OneToolCase{"TesterBlocksSettings", Tool::Tester, Tool::Settings, kAny},
                      OneToolCase{"MonitorBlocksRecorder", Tool::Monitor, Tool::Recorder, kOther},
                      OneToolCase{"MonitorBlocksTester", Tool::Monitor, Tool::Tester, kOther},
                      OneToolCase{"MonitorBlocksSettings", Tool::Monitor, Tool::Settings, kAny},
                      OneToolCase{"RecorderBlocksMonitor", Tool::Recorder, Tool::Monitor, kOther},
                      OneToolCase{"RecorderBlocksTester", Tool::Recorder, Tool::Tester, kOther},
                      OneToolCase{"RecorderBlocksSettings", Tool::Recorder, Tool::Settings, kAny},
                      OneToolCase{"ScanBlocksMonitor", Tool::Scan, Tool::Monitor, kOther},
                      OneToolCase{"ScanBlocksRecorder", Tool::Scan, Tool::Recorder, kOther},
                      OneToolCase{"ScanBlocksTester", Tool::Scan, Tool::Tester, kOther},
                      OneToolCase{"TuningBlocksMonitor", Tool::Tuning, Tool::Monitor, kOther},
                      OneToolCase{"TuningBlocksRecorder", Tool::Tuning, Tool::Recorder, kOther},
                      OneToolCase{"TuningBlocksTester", Tool::Tuning, Tool::Tester, kOther},
                      OneToolCase{"TuningBlocksSettings", Tool::Tuning, Tool::Settings, kAny},
                      OneToolCase{"MonitorBlocksTuning", Tool::Monitor, Tool::Tuning, kOther},
                      OneToolCase{"RecorderBlocksTuning", Tool::Recorder, Tool::Tuning, kOther},
                      OneToolCase{"TesterBlocksTuning", Tool::Tester, Tool::Tuning, kOther},
                      OneToolCase{"ScanBlocksTuning", Tool::Scan, Tool::Tuning, kOther},
                      OneToolCase{"TuningAgain", Tool::Tuning, Tool::Tuning, ""},
                      OneToolCase{"IdleTuning", Tool::None, Tool::Tuning, ""},
                      OneToolCase{"TesterAgain", Tool::Tester, Tool::Tester, ""},
                      OneToolCase{"MonitorAgain", Tool::Monitor, Tool::Monitor, ""},
                      OneToolCase{"RecorderAgain", Tool::Recorder, Tool::Recorder, ""},
                      OneToolCase{"IdleSettings", Tool::None, Tool::Settings, ""},
                      OneToolCase{"IdleMonitor", Tool::None, Tool::Monitor, ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(Shell, TesterTakesOverThePictureAndToolBarUntilItCloses) {
  TVQR0& main = *app->TVQR0;
  main.show();
  // failOpen makes opening the tester's port fail, yet the panel is still shown and the tool bar
  // disabled.
  TesterLink().failOpen = true;
  main.ESTER1->trigger();
  EXPECT_TRUE(main.Image1->isHidden());
  EXPECT_TRUE(main.TESTPL->isVisible());
  EXPECT_FALSE(main.ToolBar1->isEnabled());
  // The menu stays enabled, and that is how MONITOR can still be chosen below while the tool bar
  // is off.
  EXPECT_TRUE(main.MainMenu1->isEnabled());
  // A tester whose port failed to open reads closed: the Monitor may start.
  dialogs.shown.clear();
  main.MONITOR1->trigger();
  EXPECT_TRUE(dialogs.shown.empty());
  EXPECT_TRUE(app->TVQR2->isVisible());
  // Emitting closed directly checks only the main window's reaction, without running the panel's
  // Close handler.
  emit main.TESTPL->closed();
  EXPECT_TRUE(main.Image1->isVisible());
  EXPECT_TRUE(main.ToolBar1->isEnabled());
}

TEST_F(Shell, RecorderHoldsItsPortWhileShown) {
  // Item index 1 chooses the second port, which the recorder then opens as port number 2.
  app->TVQR1->ComPort->SetItemIndex(1);
  app->TVQR0->RECODER1->trigger();
  ASSERT_TRUE(RecorderLink().Open());
  EXPECT_EQ(RecorderLink().ComNumber(), 2);
  ASSERT_EQ(RecorderLink().timers.size(), 1u);
  // Opening leaves the recorder with exactly one timer, created but not running.
  EXPECT_FALSE(RecorderLink().timers.begin()->second.active);
  // Chosen again while open: brought forward, its show handler does not run again.
  app->TVQR0->RECODER1->trigger();
  EXPECT_EQ(RecorderLink().timers.size(), 1u);
  // Closing the window closes the port, so the Monitor that follows is not refused.
  app->TVQR3->close();
  EXPECT_FALSE(RecorderLink().Open());
  app->TVQR0->MONITOR1->trigger();
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Shell, RecorderWithoutItsPortWarnsAndStaysOpen) {
  // A failed opening gives one Warning box, yet the window stays visible with its port closed.
  RecorderLink().failOpen = true;
  app->TVQR0->RECODER1->trigger();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "COM port did not exist");
  EXPECT_EQ(dialogs.shown[0].caption, "Warning");
  EXPECT_FALSE(RecorderLink().Open());
  EXPECT_TRUE(app->TVQR3->isVisible());
}

// Chosen again while minimised, a window comes back as it was, and is not started anew.
TEST_F(Shell, ChoosingAMinimisedWindowRestoresIt) {
  TVQR0& main = *app->TVQR0;
  const std::pair<QAction*, QWidget*> commands[] = {{main.MONITOR1, app->TVQR2.get()},
                                                    {main.RECODER1, app->TVQR3.get()},
                                                    {main.PROTOCOL1, app->TVQR1.get()},
                                                    {main.ABOUT1, app->TVQR4.get()}};
  for (const auto& [command, window] : commands) {
    command->trigger();
    const Qt::WindowStates shown = window->windowState();
    // Minimised is added to the current state, so the restored state must equal the state from
    // before, flags included.
    window->setWindowState(shown | Qt::WindowMinimized);
    command->trigger();
    EXPECT_EQ(window->windowState(), shown) << window->objectName().toStdString();
    // Closing is needed before the next command, since an open Monitor would refuse the Recorder
    // and its dialog would break the final check.
    window->close();
  }
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Shell, AboutIsShownAndItsOkHidesIt) {
  app->TVQR0->ABOUT1->trigger();
  ASSERT_TRUE(app->TVQR4->isVisible());
  // Sized to its contents: no text is cut off whatever the font's width.
  const TVQR4& about = *app->TVQR4;
  // Every label inside the About panel must fit within the panel's rectangle.
  for (const QLabel* label : about.AboutPl->findChildren<QLabel*>())
    EXPECT_TRUE(about.AboutPl->rect().contains(label->geometry()))
        << label->objectName().toStdString();
  EXPECT_TRUE(about.rect().contains(about.Button1->geometry()));
  app->TVQR4->Button1->click();
  EXPECT_FALSE(app->TVQR4->isVisible());
}

TEST_F(Shell, ExitAndTheMainWindowsCloseBoxEndTheEventLoop) {
  // Both ways of ending run in turn, each starting a fresh event loop.
  for (const auto& end : std::vector<std::function<void()>>{
           [this] { app->TVQR0->EXIT1->trigger(); }, [this] { app->TVQR0->close(); }}) {
    app->TVQR0->show();
    app->TVQR3->show();  // another window open does not keep the program running
    // The zero-delay timer fires only once exec below has started the loop.
    QTimer::singleShot(0, end);
    bool stuck = false;
    // After 5 s the guard leaves the loop with 1, so a loop that does not end fails the test
    // instead of hanging.
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
      stuck = true;
      QApplication::exit(1);
    });
    guard.start(5000);
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_FALSE(stuck);
  }
}

// The exception is thrown from inside an event handler; the application object set up in the test
// main shows its message in an Error box.
TEST(ErrorBox, AnExceptionLeavingAHandlerIsShownAndTheLoopCarriesOn) {
  testing::ScriptedDialogs dialogs;
  bool laterEventRan = false;
  QTimer::singleShot(0, [] { throw std::runtime_error("'x1' is not a valid integer value"); });
  QTimer::singleShot(0, [&] { laterEventRan = true; });
  // Called twice so that both zero-delay timers have been delivered before the checks.
  QCoreApplication::processEvents();
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "Error");
  EXPECT_EQ(dialogs.shown[0].text, "'x1' is not a valid integer value");
  EXPECT_TRUE(laterEventRan);
}

}  // namespace
}  // namespace vidava
