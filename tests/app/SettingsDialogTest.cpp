#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include <QApplication>
#include <QElapsedTimer>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QTimer>
#include <chrono>

#include <poll.h>
#include <pty.h>
#include <sys/inotify.h>
#include <unistd.h>

#include "app/PortProbe.h"
#include "app/RadioGroup.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/Loopback.h"
#include "ui/SettingsCode.h"
#include "ui/SettingsFile.h"

namespace vidava {
namespace {

using Settings = testing::ShellFixture;
using namespace std::chrono_literals;

// Points at the button as the mouse does and runs the window until the port's probe answers
// (at most 5 s). held: how long the pointing itself kept the window from its events.
QString PointAt(TVQR1& dialog, QAbstractButton* button, std::chrono::milliseconds* held = nullptr) {
  bool described = false;
  const QMetaObject::Connection connection = QObject::connect(
      dialog.findChild<PortProbe*>(), &PortProbe::Described, [&described] { described = true; });
  QHelpEvent pointAt(QEvent::ToolTip, QPoint(2, 2), button->mapToGlobal(QPoint(2, 2)));
  QElapsedTimer clock;
  clock.start();
  QCoreApplication::sendEvent(button, &pointAt);
  if (held != nullptr) *held = std::chrono::milliseconds(clock.elapsed());
  while (!described && clock.elapsed() < 5000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QObject::disconnect(connection);
  return button->toolTip();
}

TEST_F(Settings, MainWindowShowLoadsTheFileIntoTheGroupsOnce) {
  WriteFile(kSettingsFileName, "11232\r\n");
  app->TVQR0->show();
  QCoreApplication::processEvents();
  const TVQR1& dialog = *app->TVQR1;
  EXPECT_EQ(dialog.ComPort->Item(dialog.ComPort->ItemIndex())->text(), "COM3");
  EXPECT_EQ(dialog.ComBaudRate->ItemIndex(), 3);
  EXPECT_EQ(dialog.ComParity->ItemIndex(), 2);
  EXPECT_EQ(dialog.ComBitLen->ItemIndex(), 1);
  EXPECT_EQ(dialog.ComStopBit->ItemIndex(), 1);
  // Read once per run: showing the window again does not undo the user's choices.
  app->TVQR1->ComPort->SetItemIndex(5);
  app->TVQR0->hide();
  app->TVQR0->show();
  QCoreApplication::processEvents();
  EXPECT_EQ(dialog.ComPort->ItemIndex(), 5);
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(Settings, UnreadableFileShowsTheErrorBoxAndKeepsTheDefaults) {
  WriteFile(kSettingsFileName, "abc\r\n");
  app->TVQR0->show();
  QCoreApplication::processEvents();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "Error");
  EXPECT_EQ(dialogs.shown[0].text, "'abc' is not a valid integer value");
  EXPECT_TRUE(app->TVQR0->isVisible());
  const LineChoice choice = app->TVQR1->Choice();
  EXPECT_EQ(EncodeSettingsCode(choice), 120);
}

TEST_F(Settings, OkWritesTheCodeWithCrLfAndHides) {
  app->TVQR0->show();
  app->TVQR1->show();
  app->TVQR1->OKBt1->click();
  EXPECT_EQ(ReadFile(kSettingsFileName), "120\r\n");
  EXPECT_FALSE(app->TVQR1->isVisible());
  // Nothing but the settings file is left behind in the folder.
  EXPECT_EQ(QDir().entryList(QDir::Files | QDir::Hidden), QStringList{kSettingsFileName});
}

TEST_F(Settings, OkReplacesTheFileInsteadOfRewritingItInPlace) {
  WriteFile(kSettingsFileName, "3\r\n");
  // A second name for the old file keeps the old content only if the new file was
  // renamed over it; a crash half-way through a write can then never lose the settings.
  ASSERT_EQ(::link(kSettingsFileName.toLatin1().constData(), "hardlink"), 0);
  app->TVQR1->ComPort->SetItemIndex(1);
  app->TVQR1->OKBt1->click();
  EXPECT_EQ(ReadFile(kSettingsFileName), "121\r\n");
  EXPECT_EQ(ReadFile("hardlink"), "3\r\n");
}

TEST_F(Settings, OkThatCannotWriteShowsTheErrorAndStaysOpen) {
  ASSERT_TRUE(QDir().mkdir(kSettingsFileName));  // a folder in the file's place
  app->TVQR1->show();
  app->TVQR1->ComPort->SetItemIndex(1);
  app->TVQR1->OKBt1->click();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].kind, "Error");
  EXPECT_TRUE(dialogs.shown[0].text.contains(kSettingsFileName));
  EXPECT_TRUE(app->TVQR1->isVisible());
  EXPECT_EQ(app->TVQR1->Choice().ComPort, 1);
}

TEST_F(Settings, CloseBoxKeepsTheChoiceForThisRunWithoutWriting) {
  app->TVQR1->show();
  app->TVQR1->ComPort->SetItemIndex(1);
  app->TVQR1->close();
  EXPECT_FALSE(QFile::exists(kSettingsFileName));
  EXPECT_EQ(app->TVQR1->Choice().ComPort, 1);
}

TEST_F(Settings, DialogLooksAsDesigned) {
  TVQR1& dialog = *app->TVQR1;
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "COMPORT PROTOCOL");
  EXPECT_TRUE(dialog.ComSetLB->font().bold());
  EXPECT_EQ(dialog.focusWidget(), dialog.OKBt1);
  EXPECT_TRUE(dialog.windowFlags() & Qt::WindowStaysOnTopHint);
  EXPECT_FALSE(dialog.windowFlags() &
               (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
  for (auto* group : dialog.findChildren<RadioGroup*>()) {
    // Every item fits inside its group: nothing clipped at the design size.
    for (int i = 0; i < group->Count(); ++i)
      EXPECT_TRUE(group->rect().contains(group->Item(i)->geometry()))
          << group->objectName().toStdString() << " item " << i;
  }
}

TEST_F(Settings, EachPortNamesItsDeviceAndWhyItCannotBeUsed) {
  int master = -1, slave = -1;
  char name[256] = {};
  ASSERT_EQ(openpty(&master, &slave, name, nullptr, nullptr), 0);
  qputenv("VIDAVA_COM1", name);
  qputenv("VIDAVA_COM2", "/dev/vidava-no-such-device");
  app->TVQR1->show();
  const QString usable = app->TVQR1->ComPort->Item(0)->toolTip();
  const QString missing = app->TVQR1->ComPort->Item(1)->toolTip();
  qunsetenv("VIDAVA_COM1");
  qunsetenv("VIDAVA_COM2");
  ::close(slave);
  ::close(master);
  EXPECT_EQ(usable, QString("COM1: %1").arg(name));
  EXPECT_TRUE(missing.startsWith("COM2: /dev/vidava-no-such-device (")) << missing.toStdString();
}

// Opening a tty raises DTR and RTS, which resets some devices: showing the dialog only looks
// whether each device exists, and a port is opened only when the user points at its button.
TEST_F(Settings, ShowOpensNoDeviceAndPointingAtAPortProbesIt) {
  const QString device = QDir::current().absoluteFilePath("ttyFAKE0");
  WriteFile("ttyFAKE0", "");
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, device.toLocal8Bit().constData(), IN_OPEN), 0);
  const auto opened = [watch] {
    char events[4096];
    return ::read(watch, events, sizeof events) > 0;
  };
  qputenv("VIDAVA_COM1", device.toLocal8Bit());
  app->TVQR1->show();
  QCoreApplication::processEvents();
  QAbstractButton* com1 = app->TVQR1->ComPort->Item(0);
  const QString shown = com1->toolTip();
  const bool openedByShow = opened();

  const QString pointed = PointAt(*app->TVQR1, com1);
  const bool openedByPointing = opened();
  qunsetenv("VIDAVA_COM1");
  ::close(watch);

  EXPECT_FALSE(openedByShow);
  EXPECT_EQ(shown, "COM1: " + device);
  EXPECT_TRUE(openedByPointing);
  EXPECT_EQ(pointed, "COM1: " + device + " (not a serial port)");
}

TEST(RadioGroup, MinusOneClearsTheSelectionOfAnExclusiveGroup) {
  RadioGroup group("ComParity", "Parity Bit", {"None", "Even", "Odd"}, 3, 1);
  group.SetItemIndex(-4);
  EXPECT_EQ(group.ItemIndex(), -1);
  for (int i = 0; i < group.Count(); ++i) EXPECT_FALSE(group.Item(i)->isChecked());
  group.SetItemIndex(7);
  EXPECT_EQ(group.ItemIndex(), 2);
}

// A key typed on the dialog, to whichever control has the focus.
void Type(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
  QWidget* target = QApplication::focusWidget();
  ASSERT_NE(target, nullptr);
  QKeyEvent press(QEvent::KeyPress, key, modifiers);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, key, modifiers);
  QApplication::sendEvent(target, &release);
}

// Tab enters each group at its chosen item and leaves it for the next group; arrows choose.
TEST_F(Settings, RadioGroupsWorkByKeyboard) {
  TVQR1& dialog = *app->TVQR1;
  dialog.ComPort->SetItemIndex(2);
  dialog.show();
  dialog.activateWindow();
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), dialog.OKBt1);

  Type(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.ComPort->Item(2));
  Type(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.ComBaudRate->Item(2));
  Type(Qt::Key_Right);  // from the end of the first row to the start of the second
  EXPECT_EQ(dialog.ComBaudRate->ItemIndex(), 3);
  EXPECT_EQ(QApplication::focusWidget(), dialog.ComBaudRate->Item(3));
  Type(Qt::Key_Up);
  Type(Qt::Key_Left);
  EXPECT_EQ(dialog.ComBaudRate->ItemIndex(), 1);
  Type(Qt::Key_Left);
  Type(Qt::Key_Left);  // the first item stays chosen
  EXPECT_EQ(dialog.ComBaudRate->ItemIndex(), 0);

  Type(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.ComParity->Item(1));
  Type(Qt::Key_Down);
  EXPECT_EQ(dialog.ComParity->ItemIndex(), 2);
  Type(Qt::Key_Tab, Qt::ShiftModifier);
  EXPECT_EQ(QApplication::focusWidget(), dialog.ComBaudRate->Item(0));
  Type(Qt::Key_Tab);
  Type(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.ComBitLen->Item(0));
  Type(Qt::Key_Tab);
  EXPECT_EQ(QApplication::focusWidget(), dialog.ComStopBit->Item(0));
  EXPECT_EQ(dialog.Choice().ComPort, 2);
}

// A bus behind a device server: the tip names the address, and only pointing at the button
// connects, to tell whether it answers.
TEST_F(Settings, ANetworkPortConnectsOnlyWhenPointedAt) {
  int port = 0;
  const int listener = testing::ListenOnLoopback(port);
  ASSERT_GE(listener, 0);
  const QString name = QString("rfc2217://127.0.0.1:%1").arg(port);
  const auto connected = [listener] {
    pollfd waiting{listener, POLLIN, 0};
    return poll(&waiting, 1, 0) > 0;
  };
  qputenv("VIDAVA_COM1", name.toLocal8Bit());
  app->TVQR1->show();
  QCoreApplication::processEvents();
  QAbstractButton* com1 = app->TVQR1->ComPort->Item(0);
  const QString shown = com1->toolTip();
  const bool connectedByShow = connected();
  const QString answering = PointAt(*app->TVQR1, com1);
  const bool connectedByPointing = connected();
  ::close(listener);
  const QString silent = PointAt(*app->TVQR1, com1);
  qunsetenv("VIDAVA_COM1");

  EXPECT_EQ(shown, "COM1: " + name);
  EXPECT_FALSE(connectedByShow);
  EXPECT_EQ(answering, "COM1: " + name + " (answers)");
  EXPECT_TRUE(connectedByPointing);
  EXPECT_EQ(silent, "COM1: " + name + " (does not answer)");
}

// A device server that does not answer keeps its probe waiting for the whole time an opening
// may take; the window goes on with its events meanwhile. So does a name without a port,
// which is told at once without a probe's wait.
TEST_F(Settings, PointingAtAPortThatDoesNotAnswerNeverHoldsUpTheWindow) {
  testing::SilentPort silent;
  const QString name = QString("tcp://127.0.0.1:%1").arg(silent.port());
  qputenv("VIDAVA_COM1", name.toLocal8Bit());
  qputenv("VIDAVA_COM2", "tcp://127.0.0.1");
  app->TVQR1->show();
  QCoreApplication::processEvents();
  int ticks = 0;
  QTimer ticking;
  QObject::connect(&ticking, &QTimer::timeout, [&ticks] { ++ticks; });
  ticking.start(50);
  std::chrono::milliseconds held{};
  QElapsedTimer clock;
  clock.start();
  const QString tip = PointAt(*app->TVQR1, app->TVQR1->ComPort->Item(0), &held);
  const qint64 took = clock.elapsed();
  const QString noPort = app->TVQR1->ComPort->Item(1)->toolTip();
  qunsetenv("VIDAVA_COM1");
  qunsetenv("VIDAVA_COM2");

  EXPECT_LT(held, 100ms);
  EXPECT_GE(took, 2900);
  EXPECT_GE(ticks, 20) << "the window's timer ran " << ticks << " times in " << took << " ms";
  EXPECT_EQ(tip, "COM1: " + name + " (does not answer)");
  EXPECT_EQ(noPort, "COM2: tcp://127.0.0.1 (no port number)");
}

}  // namespace
}  // namespace vidava
