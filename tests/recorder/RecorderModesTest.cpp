// The Recorder window's controls and its two modes.
#include <QCheckBox>
#include <QSlider>
#include <QTimer>

#include "tests/recorder/RecorderFixture.h"

namespace vidava::testing {
namespace {

using RecorderModesTest = RecorderFixture;

// The two backgrounds the tests compare: Lime while the window is idle in either mode, Red while a
// recording runs or on the address box of a station that was lost.
const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);

TEST_F(RecorderModesTest, EveryControlCarriesItsNameAndCaption) {
  // Each name must find a control by its object name, and that control's accessible description
  // must repeat the same name.
  QStringList names{"ToolBar1", "RecBt",       "DrawBt",     "SaveBt",    "ExitBt3",    "BackGndP",
                    "StartBt",  "PSampleTime", "SampleTime", "SecPl",     "PPropotion", "PRate",
                    "ResultT",  "TimeLabel",   "GetLabel",   "TrackBar1", "SelPl"};
  // Slots are numbered from 1 to TraceSlots inclusive, so TraceSlots 8 adds Panel1 to Panel8,
  // ComAddr1 to ComAddr8 and AddRbt1 to AddRbt8; Panel[3] and AddRbt[7] below use the same
  // numbering.
  for (int n = 1; n <= TraceSlots; ++n)
    names << QString("Panel%1").arg(n) << QString("ComAddr%1").arg(n) << QString("AddRbt%1").arg(n);
  for (const QString& name : names) {
    auto* control = window->findChild<QWidget*>(name);
    // ASSERT ends the test at the first missing control, so the next line never reads through a
    // null pointer.
    ASSERT_NE(control, nullptr) << name.toStdString();
    EXPECT_EQ(control->accessibleDescription(), name);
  }
  EXPECT_EQ(window->windowTitle(), "VQR TEMPERATURE RECORDER");
  EXPECT_EQ(window->Panel[3]->text(), "Address 3");
  EXPECT_EQ(window->PSampleTime->text(), "Sample Time");
  EXPECT_EQ(window->SecPl->text(), "SEC");
  EXPECT_EQ(window->PPropotion->text(), "Proportion");
  EXPECT_EQ(window->PRate->text(), "1 : 10");
  EXPECT_EQ(window->RecBt->toolTip(), "Recorder");
  EXPECT_EQ(window->DrawBt->toolTip(), "Viewer");
  EXPECT_EQ(window->SaveBt->toolTip(), "Save to File");
  EXPECT_EQ(window->ExitBt3->toolTip(), "Exit Program");
  EXPECT_EQ(window->AddRbt[7]->toolTip(), "Select/Unselect Trace 7");
  EXPECT_TRUE(window->AddRbt[7]->isChecked());
  // Panel 6's caption background is read from the Window role of its palette and must be pure
  // blue.
  EXPECT_EQ(window->Panel[6]->palette().color(QPalette::Window), QColor(0x00, 0x00, 0xFF));
}

// Right after the fixture shows the window, the link is open and Recorder mode is checked; slot 1
// starts with address 1 and slot 2 with 0, and the sample time starts at 1 s with a maximum of
// 120.
TEST_F(RecorderModesTest, ShownIdleInRecorderMode) {
  EXPECT_TRUE(link->Open());
  EXPECT_TRUE(window->RecBt->isChecked());
  EXPECT_FALSE(window->DrawBt->isChecked());
  EXPECT_FALSE(window->SaveBt->isChecked());
  for (QWidget* w :
       {(QWidget*)window->RecBt, (QWidget*)window->DrawBt, (QWidget*)window->SaveBt,
        (QWidget*)window->StartBt, (QWidget*)window->SampleTime, (QWidget*)window->ComAddr[8]})
    EXPECT_TRUE(w->isEnabled()) << w->objectName().toStdString();
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_EQ(window->StartBt->toolTip(), "Start record/View");
  EXPECT_EQ(Background(), Lime);
  EXPECT_EQ(window->SampleTime->value(), 1);
  EXPECT_EQ(window->SampleTime->maximum(), 120);
  EXPECT_FALSE(window->TrackBar1->isVisible());
  EXPECT_FALSE(window->SelPl->isVisible());
  EXPECT_EQ(window->TimeLabel->text(), "Test Start Time : ");
  EXPECT_EQ(window->GetLabel->text(), "Refresh Data Time : ");
  EXPECT_EQ(window->ComAddr[1]->value(), 1);
  EXPECT_EQ(window->ComAddr[2]->value(), 0);
}

TEST_F(RecorderModesTest, StartAndStop) {
  window->SampleTime->setValue(5);
  // Slots 1 and 2 are left at 0 and slot 3 holds 7, so the first slot asked is 3 and the first
  // frame written begins ":07".
  SetAddresses({0, 0, 7});
  Start();
  EXPECT_TRUE(window->RecRunning());
  EXPECT_EQ(window->Engine().AskedSlot(), 3);
  EXPECT_EQ(link->TakeWritten().substr(0, 3), ":07");
  EXPECT_EQ(window->StartBt->text(), "STOP");
  EXPECT_EQ(window->StartBt->toolTip(), "End of getting data");
  EXPECT_EQ(Background(), Red);
  // A sample time of 5 s becomes a Timer1 interval of 5 × 1000 = 5000 ms.
  EXPECT_EQ(window->Timer1->interval(), 5000);
  EXPECT_TRUE(window->Timer1->isActive());
  EXPECT_GT(window->TimeLabel->text().size(), QString("Test Start Time : ").size());
  for (QWidget* w : {(QWidget*)window->DrawBt, (QWidget*)window->SaveBt,
                     (QWidget*)window->SampleTime, (QWidget*)window->ComAddr[3]})
    EXPECT_FALSE(w->isEnabled()) << w->objectName().toStdString();
  // Only the Recorder button stays enabled among the controls checked here; Viewer, Save, the
  // sample time and the address boxes are locked while recording.
  EXPECT_TRUE(window->RecBt->isEnabled());

  // A second click stops the recording: neither Timer1 nor the exchange's reply time-out trigger
  // may run after it.
  window->StartBtClick();
  EXPECT_FALSE(window->RecRunning());
  EXPECT_FALSE(window->Engine().RecAwaitingReply());
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_FALSE(link->TimerActive(window->Engine().Exchange().TimeoutTrigger()));
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_EQ(Background(), Lime);
  EXPECT_TRUE(window->SampleTime->isEnabled());
  EXPECT_TRUE(window->ComAddr[3]->isEnabled());
  // A reply that arrives after STOP is not taken.
  link->Deliver(FakeController::ReadReply(7, {250, 300}));
  // No point is drawn from station 7's reply, because no exchange is awaited any more.
  EXPECT_EQ(window->PointsDrawn(), 0);
}

// The style caches a control's look per palette, so a new palette at every START, STOP or lost
// station would fill that cache for as long as the window records.
TEST_F(RecorderModesTest, StartStopAndALostStationGiveNoControlANewPalette) {
  SetAddresses({1, 2});
  AddStation(1, 250);
  // Station 2 never answers, so each round's cycle drops slot 2 and turns its box Red.
  bus->silent.insert(2);
  // The cache keys are taken before the first round; equal keys after three rounds show that
  // neither control was given a new palette.
  const qint64 button = window->StartBt->palette().cacheKey();
  const qint64 box = window->ComAddr[2]->palette().cacheKey();
  for (int round = 0; round < 3; ++round) {
    Start();
    EXPECT_EQ(Background(), Red);
    RunCycle();
    EXPECT_EQ(BoxColor(2), Red);
    window->StartBtClick();
    EXPECT_EQ(Background(), Lime);
  }
  EXPECT_EQ(window->StartBt->palette().cacheKey(), button);
  EXPECT_EQ(window->ComAddr[2]->palette().cacheKey(), box);
}

TEST_F(RecorderModesTest, StartWithNoAddressStartsNothing) {
  // With address 0 in slot 1 no slot is in use, so START writes nothing, starts no timer and shows
  // no dialog.
  SetAddresses({0});
  Start();
  EXPECT_FALSE(window->RecRunning());
  EXPECT_EQ(Background(), Lime);
  EXPECT_EQ(link->TakeWritten(), "");
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_TRUE(dialogs.shown.empty());
}

TEST_F(RecorderModesTest, AddressBoxesAreReadAtStart) {
  window->ComAddr[2]->setValue(2);
  SetAddresses({4});
  AddStation(2, 200);
  AddStation(4, 400);
  Start();
  // Only station 4 is asked and drawn in slot 1; slot 2 draws no station although station 2 would
  // answer.
  EXPECT_EQ(RunCycle(), "04");
  EXPECT_EQ(window->DrawnStation(1), 4);
  EXPECT_EQ(window->DrawnStation(2), 0);
}

TEST_F(RecorderModesTest, ViewerModeClosesThePortAndRecorderModeReopensIt) {
  // Viewer mode closes the port, locks every recording control and hides both time labels; the
  // background stays Lime.
  window->DrawBt->click();
  EXPECT_FALSE(link->Open());
  EXPECT_TRUE(window->DrawBt->isChecked());
  EXPECT_FALSE(window->RecBt->isChecked());
  EXPECT_FALSE(window->StartBt->isEnabled());
  EXPECT_FALSE(window->SaveBt->isEnabled());
  EXPECT_FALSE(window->SampleTime->isEnabled());
  EXPECT_FALSE(window->ComAddr[1]->isEnabled());
  EXPECT_FALSE(window->TimeLabel->isVisible());
  EXPECT_FALSE(window->GetLabel->isVisible());
  EXPECT_EQ(Background(), Lime);

  // Going back to Recorder mode opens the port again and unlocks START and the address boxes.
  window->RecBt->click();
  EXPECT_TRUE(link->Open());
  EXPECT_TRUE(window->RecBt->isChecked());
  EXPECT_FALSE(window->DrawBt->isChecked());
  EXPECT_TRUE(window->StartBt->isEnabled());
  EXPECT_TRUE(window->ComAddr[1]->isEnabled());
  EXPECT_TRUE(window->TimeLabel->isVisible());
}

TEST_F(RecorderModesTest, RecBtInRecorderModeChangesNothing) {
  Start();
  // Clicking the mode already checked changes nothing: the recording goes on and the port stays
  // open.
  window->RecBt->click();
  EXPECT_TRUE(window->RecBt->isChecked());
  EXPECT_TRUE(window->RecRunning());
  EXPECT_TRUE(link->Open());
}

TEST_F(RecorderModesTest, ClosingWhileRecordingAndShowingAgainStartsIdle) {
  window->SampleTime->setValue(9);
  Start();
  // Closing stops Timer1 and closes the link; showing again opens it and starts idle, with the
  // sample time back at 1 instead of 9.
  window->close();
  EXPECT_FALSE(link->Open());
  EXPECT_FALSE(window->Timer1->isActive());
  window->show();
  EXPECT_TRUE(link->Open());
  EXPECT_FALSE(window->RecRunning());
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_EQ(window->SampleTime->value(), 1);
}

TEST_F(RecorderModesTest, APortThatCannotOpenIsReportedAndTheWindowStays) {
  window->close();
  // failOpen makes the next opening fail, here the one done on show.
  link->failOpen = true;
  window->show();
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "COM port did not exist");
  EXPECT_EQ(dialogs.shown[0].caption, "Warning");
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_TRUE(window->DrawBt->isEnabled());
}

// The device was missing when the window opened: START opens the port with its reply timer
// once the device is there, and warns and stays idle while it is not.
TEST_F(RecorderModesTest, StartAfterAFailedOpeningRecordsOnceTheDeviceIsThere) {
  window->close();
  link->failOpen = true;
  window->show();
  // Clearing failOpen before START lets START open the port itself; the reply time-out trigger is
  // armed on the port it opened.
  link->failOpen = false;
  AddStation(1, 250);
  SetAddresses({1});
  Start();
  EXPECT_EQ(window->Mode(), RecorderMode::Recording);
  EXPECT_TRUE(link->TimerActive(window->Engine().Exchange().TimeoutTrigger()));
  EXPECT_EQ(RunCycle(), "01");
  EXPECT_EQ(window->PointsDrawn(), 1);
  EXPECT_EQ(window->DrawnValue(1, 0), 250);
  EXPECT_EQ(dialogs.shown.size(), 1u);  // the warning of the opening only
}

TEST_F(RecorderModesTest, StartWithTheDeviceStillMissingWarnsAndStaysIdle) {
  window->close();
  link->failOpen = true;
  window->show();
  SetAddresses({1});
  // The port still cannot open, so START shows a second warning and writes nothing.
  Start();
  ASSERT_EQ(dialogs.shown.size(), 2u);
  EXPECT_EQ(dialogs.shown[1].text, "COM port did not exist");
  EXPECT_EQ(dialogs.shown[1].caption, "Warning");
  EXPECT_EQ(window->Mode(), RecorderMode::RecorderIdle);
  EXPECT_EQ(Background(), Lime);
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_EQ(link->TakeWritten(), "");
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_TRUE(window->DrawBt->isEnabled());
  EXPECT_TRUE(window->ComAddr[1]->isEnabled());
}

// The port hung up while recording: the controllers fell silent and the recording stopped.
// START opens the port anew, so it records once the device is back, or says the port is gone.
class HungUpPort : public RecorderFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(HungUpPort, StartOpensThePortAnewOrSaysItIsGone) {
  // true means the device is back when START is pressed again, false that the port still cannot
  // open.
  const bool deviceBack = GetParam();
  AddStation(1, 250);
  SetAddresses({1});
  Start();
  EXPECT_EQ(RunCycle(), "01");
  bus->silent.insert(1);
  // Station 1 is asked four times in one tick and then dropped; as the only controller in use, its
  // loss stops the recording with one loss message.
  EXPECT_EQ(Tick(), "01 01 01 01");
  ASSERT_FALSE(window->RecRunning());
  ASSERT_EQ(LossMessages(), 1);
  bus->silent.clear();
  link->failOpen = !deviceBack;
  // The count of openings is taken before START so that the Back case can check that START opened
  // the port exactly once more.
  const int openings = link->openings;
  SetAddresses({1});
  Start();
  if (deviceBack) {
    EXPECT_EQ(link->openings, openings + 1);
    EXPECT_EQ(window->Mode(), RecorderMode::Recording);
    EXPECT_EQ(RunCycle(), "01");
    EXPECT_EQ(window->DrawnValue(1, 0), 250);
    // No new warning: the only dialog is the loss message of the first recording.
    EXPECT_EQ(dialogs.shown.size(), 1u);
  } else {
    ASSERT_EQ(dialogs.shown.size(), 2u);
    EXPECT_EQ(dialogs.shown[1].text, "COM port did not exist");
    EXPECT_EQ(dialogs.shown[1].caption, "Warning");
    EXPECT_EQ(window->Mode(), RecorderMode::RecorderIdle);
    EXPECT_EQ(link->TakeWritten(), "");
  }
}

// Each instance is named "Back" or "Gone" after its bool parameter.
INSTANTIATE_TEST_SUITE_P(Device, HungUpPort, ::testing::Values(true, false), [](const auto& info) {
  return info.param ? std::string("Back") : std::string("Gone");
});

}  // namespace
}  // namespace vidava::testing
