// The settings dialog's bus scan on a scripted line with fake controllers.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QThread>

#include "app/RadioGroup.h"
#include "protocol/RegisterMap.h"
#include "tests/app/ShellFixture.h"
#include "tests/support/FakeController.h"

namespace vidava {
namespace {

// Drives the settings dialog's bus scan against a fake controller; the base SetUp must run first,
// because the links list stays empty until the windows are created.
class SettingsScan : public testing::ShellFixture {
 protected:
  void SetUp() override {
    ShellFixture::SetUp();
    // The fake answers on the scan's link, so it can exist only after CreateWindows has asked for
    // every link.
    fake = std::make_unique<testing::FakeController>(ScanLink());
  }

  // Links are numbered in the order the windows asked for them: 0 to 2 are the Tester, Monitor and
  // Recorder, and 4 is the Tuning window's, which leaves 3 for the scan.
  testing::ScriptedLink& ScanLink() { return *links.at(3); }
  TVQR1& Dialog() { return *app->TVQR1; }

  // Answers every request until the scan ends.
  void RunScan() {
    // The cap of 2000 answers keeps a scan whose stop button never turns off from hanging the
    // test; while the scan runs, that button stays enabled.
    for (int i = 0; i < 2000 && Dialog().ScanStopBt->isEnabled(); ++i) fake->AnswerNext();
  }
  QStringList Rows() {
    QStringList rows;
    // The rows are read in list order, so comparing whole lists also checks the order of the
    // addresses found.
    for (int i = 0; i < Dialog().ScanList->count(); ++i) rows << Dialog().ScanList->item(i)->text();
    return rows;
  }

  std::unique_ptr<testing::FakeController> fake;
};

TEST_F(SettingsScan, ListsTheControllersFoundAndFreesThePort) {
  fake->AddStation(3, 0x120);
  fake->AddStation(9, 0x119);
  fake->registers[9][reg::InputType] = 14;
  fake->AddStation(12, 0x120);
  // Station 12 answers with a bad checksum: the scan lists it as answering, but it cannot read it.
  fake->badChecksum.insert(12);
  Dialog().show();
  ASSERT_TRUE(Dialog().ScanBt->isEnabled());
  Dialog().ScanBt->click();
  EXPECT_TRUE(ScanLink().Open());
  EXPECT_FALSE(Dialog().ScanBt->isEnabled());
  EXPECT_TRUE(Dialog().ScanStopBt->isEnabled());
  RunScan();
  EXPECT_EQ(Rows(), (QStringList{"Address 3: 9600 7E1, firmware 1.20, K-Type1, PV 25.3",
                                 "Address 9: 9600 7E1, firmware 1.19, Pt100-2, PV 25.3",
                                 "Address 12: answers, unreadable"}));
  EXPECT_FALSE(ScanLink().Open());
  // The progress bar ends at 247 once the scan has asked every address.
  EXPECT_EQ(Dialog().ScanProgress->value(), 247);
  EXPECT_TRUE(Dialog().ScanBt->isEnabled());
  // Characters 3 and 4 of a frame hold its function code; 03 in every written frame means the scan
  // only read registers.
  for (const std::string& frame : ScanLink().written) EXPECT_EQ(frame.substr(3, 2), "03");
  // The Monitor's next opening takes the addresses found, in order; the one after does not.
  app->TVQR0->MONITOR1->trigger();
  EXPECT_EQ(app->TVQR2->ComAddr[1]->value(), 3);
  EXPECT_EQ(app->TVQR2->ComAddr[2]->value(), 9);
  // The found addresses are handed over once; the Monitor's opening took them, so the next take is
  // empty.
  EXPECT_TRUE(Dialog().TakeFoundAddresses().empty());
}

TEST_F(SettingsScan, ChoosingAControllerPutsItsSettingsIntoTheGroups) {
  fake->AddStation(5, 0x120);
  Dialog().ComPort->SetItemIndex(2);
  Dialog().ComBaudRate->SetItemIndex(4);
  Dialog().ComParity->SetItemIndex(0);
  Dialog().ComBitLen->SetItemIndex(1);
  Dialog().ComStopBit->SetItemIndex(1);
  Dialog().show();
  Dialog().ScanBt->click();
  // The scan opens the line with the groups' current settings: baud item 4 gives 38400.
  EXPECT_EQ(ScanLink().Baud(), 38400);
  RunScan();
  ASSERT_EQ(Rows().size(), 1);
  Dialog().ComBaudRate->SetItemIndex(2);
  Dialog().ComParity->SetItemIndex(1);
  Dialog().ComBitLen->SetItemIndex(0);
  Dialog().ComStopBit->SetItemIndex(0);
  // Choosing the row brings back the line settings the controller was found with, which undoes the
  // changes just made to the groups.
  Dialog().ScanList->setCurrentRow(0);
  const LineChoice chosen = Dialog().Choice();
  EXPECT_EQ(chosen.ComPort, 2);
  EXPECT_EQ(chosen.ComBaudRate, 4);
  EXPECT_EQ(chosen.ComParity, 0);
  EXPECT_EQ(chosen.ComBitLen, 1);
  EXPECT_EQ(chosen.ComStopBit, 1);
}

TEST_F(SettingsScan, StopEndsTheScanAtOnceAndFreesThePort) {
  Dialog().show();
  Dialog().ScanBt->click();
  fake->AnswerNext();
  fake->AnswerNext();
  EXPECT_EQ(ScanLink().TakeWritten().substr(0, 3), ":03");  // the third address is asked
  Dialog().ScanStopBt->click();
  EXPECT_FALSE(ScanLink().Open());
  EXPECT_FALSE(Dialog().ScanStopBt->isEnabled());
  EXPECT_TRUE(Dialog().ScanBt->isEnabled());
  // A reply or time-out still on its way changes nothing.
  ScanLink().Deliver(testing::FakeController::ReadReply(3, {0x120}));
  EXPECT_EQ(ScanLink().TakeWritten(), "");
  EXPECT_EQ(Dialog().ScanList->count(), 0);
  EXPECT_EQ(Dialog().ScanProgress->value(), 2);
}

TEST_F(SettingsScan, ClosingTheDialogEndsTheScan) {
  Dialog().show();
  Dialog().ScanBt->click();
  ASSERT_TRUE(ScanLink().Open());
  Dialog().close();
  EXPECT_FALSE(ScanLink().Open());
  ScanLink().TakeWritten();
  ScanLink().Deliver(testing::FakeController::ReadReply(1, {0x120}));
  EXPECT_EQ(ScanLink().TakeWritten(), "");
}

TEST_F(SettingsScan, FindIsOfferedOnlyWhileNoToolHoldsAPort) {
  Dialog().show();
  EXPECT_TRUE(Dialog().ScanBt->isEnabled());
  MonitorLink().SetOpen(true);
  // The dialog stays on screen while a tool opens: it looks again every 250 ms.
  QThread::msleep(300);
  QCoreApplication::processEvents();
  EXPECT_FALSE(Dialog().ScanBt->isEnabled());
  // Find is disabled here, so this click must leave the scan link closed.
  Dialog().ScanBt->click();
  EXPECT_FALSE(ScanLink().Open());
  MonitorLink().SetOpen(false);
  QThread::msleep(300);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Dialog().ScanBt->isEnabled());
}

}  // namespace
}  // namespace vidava
