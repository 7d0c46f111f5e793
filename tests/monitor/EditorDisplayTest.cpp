// What the editor shows after a parameter pass: the decoding of every phase, the firmware's
// auto tuning, the enable rule and the chart's exceptions, and the upload into the buffer.
#include "tests/monitor/EditorFixture.h"

namespace vidava::testing {
namespace {

// Returns the text the user sees in a combo box, line edit or label; any other widget type gives
// "?", so a wrongly named control fails the comparison instead of crashing.
QString Shown(QWidget* control) {
  if (auto* list = qobject_cast<QComboBox*>(control)) return list->currentText();
  if (auto* edit = qobject_cast<QLineEdit*>(control)) return edit->text();
  if (auto* label = qobject_cast<QLabel*>(control)) return label->text();
  return "?";
}

// One register word placed on station 1 before the first parameter pass, and the text the named
// control must show once that pass is done.
struct PhaseCase {
  const char* name;
  int inputType;  // 0 K-Type1 (no decimal), 1 K-Type2 (one decimal), 18 TXK
  int reg;
  uint16_t word;
  // Object name looked up with findChild, not a member of the editor.
  const char* control;
  const char* shown;
};

class PhaseDecoding : public EditorFixture, public ::testing::WithParamInterface<PhaseCase> {};

TEST_P(PhaseDecoding, ShowsTheRegisterInItsControl) {
  const PhaseCase& c = GetParam();
  // Start writes ControlBits 0x000B before applying the map, so a ControlBits row such as the
  // 0x0005 one replaces that default instead of being overwritten by it.
  Start(0x120, {{reg::InputType, uint16_t(c.inputType)}, {c.reg, c.word}});
  // The ASSERT stops the test before a missing control is dereferenced.
  auto* control = window->findChild<QWidget*>(c.control);
  ASSERT_NE(control, nullptr);
  EXPECT_EQ(Shown(control).toStdString(), c.shown);
}

// Worked rows: SV 25 shows "2" without a decimal and "2.5" with one, and RangeLo 0xFE0C (-500)
// shows "-50". KP and the PV offset always show a tenth, so 0xFFF1 (-15) shows "-1.5" even with
// input type 0. KI shows 0x8000 unsigned as "32768", and SumOffs 0x1234 shows only the low byte,
// 0x34 = 52. ControlBits 0x000B yields Allow, RUN, Heat and C, while 0x0005 flips HeatCool to
// Cool. The same period word appears in both the PID and the manual period fields.
INSTANTIATE_TEST_SUITE_P(
    Phases, PhaseDecoding,
    ::testing::Values(
        PhaseCase{"P4SetVWhole", 0, reg::SV, 25, "SetV", "2"},
        PhaseCase{"P4SetVDecimal", 1, reg::SV, 25, "SetV", "2.5"},
        PhaseCase{"P4AL1H8000Whole", 0, reg::AL1H, 0x8000, "UpLimit1", "3276"},
        PhaseCase{"P4AL1H8000Decimal", 1, reg::AL1H, 0x8000, "UpLimit1", "3276.8"},
        PhaseCase{"P4AL1L8001", 1, reg::AL1L, 0x8001, "DnLimit1", "-3276.7"},
        PhaseCase{"P4AL2H", 1, reg::AL2H, 1234, "UpLimit2", "123.4"},
        PhaseCase{"P4Firmware", 0, reg::SV, 0, "FWVersion", "F/W version 1.20"},
        PhaseCase{"P5AL2L", 0, reg::AL2L, 0xFFF6, "DnLimit2", "-1"},
        PhaseCase{"P5RangeHi", 1, reg::RangeHi, 13000, "UpLimit", "1300.0"},
        PhaseCase{"P5RangeLo", 0, reg::RangeLo, 0xFE0C, "DnLimit", "-50"},
        PhaseCase{"P6KPDecimalAlways", 0, reg::KP, 25, "KP", "2.5"},
        PhaseCase{"P6KIPlain", 1, reg::KI, 0x8000, "KI", "32768"},
        PhaseCase{"P6KD", 0, reg::KD, 61, "KD", "61"},
        PhaseCase{"P7Hyst", 1, reg::Hyst, 15, "Hyst", "1.5"},
        PhaseCase{"P7CurrHiSigned", 0, reg::CurrentHi, 0xFFFE, "CurrHi", "-2"},
        PhaseCase{"P7CurrLo", 0, reg::CurrentLo, 20, "CurrLo", "20"},
        PhaseCase{"P8SumOffsLowByte", 0, reg::IOffset, 0x1234, "SumOffs", "52"},
        PhaseCase{"P8ComWrite", 0, reg::ControlBits, 0x000B, "ComWrite", "Allow"},
        PhaseCase{"P8RunStop", 0, reg::ControlBits, 0x000B, "RunStop", "RUN"},
        PhaseCase{"P8HeatCool", 0, reg::ControlBits, 0x000B, "HeatCool", "Heat"},
        PhaseCase{"P8Cool", 0, reg::ControlBits, 0x0005, "HeatCool", "Cool"},
        PhaseCase{"P8DegUnit", 0, reg::ControlBits, 0x000B, "DegUnit", "C"},
        PhaseCase{"P9InputType", 18, reg::InputType, 18, "InputType", "TXK"},
        PhaseCase{"P9CtrlSet", 0, reg::ControlMethod, 2, "CtrlSet", "MANUAL"},
        PhaseCase{"P9PeriodPID", 0, reg::CtrlPeriod, 20, "HCPeriodPID", "20"},
        PhaseCase{"P9PeriodManual", 0, reg::CtrlPeriod, 20, "HCPeriod", "20"},
        PhaseCase{"P10PDOffs", 1, reg::PDOffset, 7, "PDOffs", "7"},
        PhaseCase{"P10TPOffsDecimalAlways", 0, reg::PVOffset, 0xFFF1, "TPOffs", "-1.5"},
        PhaseCase{"P11Alarm1", 0, reg::Alarm1Mode, 10, "ALM1Mode", "Standby Down Limit"},
        PhaseCase{"P11Alarm2", 0, reg::Alarm2Mode, 2, "ALM2Mode", "Up Limit"}),
    [](const auto& info) { return std::string(info.param.name); });

// With ControlMethod 1, only the OnOff box of the three method boxes is visible. Write stays
// disabled because no upload has filled the buffer yet.
TEST_F(EditorFixture, ShowsTheBoxOfTheControlMethodAndOpensEnabled) {
  Start(0x120, {{reg::ControlMethod, 1}});
  EXPECT_TRUE(editor().Shown());
  EXPECT_TRUE(window->Editor().OnOffBox->isVisible());
  EXPECT_FALSE(window->Editor().PIDBox->isVisible());
  EXPECT_FALSE(window->Editor().ManuBox->isVisible());
  EXPECT_TRUE(window->Editor().OpPanel->isVisible());
  EXPECT_TRUE(window->Editor().RunStop->isEnabled());
  EXPECT_TRUE(window->Editor().LoadBt->isEnabled());
  EXPECT_FALSE(window->Editor().WriteBt->isEnabled());  // nothing in the buffer yet
  EXPECT_EQ(window->RunLED[1]->BrushColor(), colors::Yellow);
}

// ControlBits 0 makes WriteAllowed false. The setting boxes, Load and the firmware caption are
// disabled, while ComWrite and OutputType stay usable.
TEST_F(EditorFixture, WriteProtectedStationDisablesAllButWhatSwitchesWritingOn) {
  Start(0x120, {{reg::ControlBits, 0x0000}});
  EXPECT_FALSE(engine().WriteAllowed(1));
  for (QWidget* off : {static_cast<QWidget*>(window->Editor().CtrlSet),
                       static_cast<QWidget*>(window->Editor().TempBox),
                       static_cast<QWidget*>(window->Editor().AlmBox),
                       static_cast<QWidget*>(window->Editor().LoadBt),
                       static_cast<QWidget*>(window->Editor().FWVersion)})
    EXPECT_FALSE(off->isEnabled()) << off->objectName().toStdString();
  EXPECT_TRUE(window->Editor().ComWrite->isEnabled());
  EXPECT_TRUE(window->Editor().OutputType->isEnabled());
}

// Starts write protected, hides the editor behind the chart, then makes the station writable and
// manual and forces a reload. The combo takes the new method and RunStop is enabled again, but
// neither the manual box nor the firmware caption is made visible while the chart is shown.
TEST_F(EditorFixture, WithTheChartShownTheMethodBoxAndFirmwareCaptionStayAsTheyAre) {
  Start(0x120, {{reg::ControlBits, 0x0000}});
  TVQR2& w = *window;
  w.DrawBtClick();  // the chart view hides the editor
  bus->registers[1][reg::ControlBits] = 0x000B;
  bus->registers[1][reg::ControlMethod] = 2;
  w.Engine().RequestReload();
  // Answers the eleven exchanges the reload needs before the phases have been read again.
  bus->Run(3 + 8);
  EXPECT_EQ(w.Editor().CtrlSet->currentText(), "MANUAL");
  EXPECT_FALSE(w.Editor().ManuBox->isVisible());
  EXPECT_TRUE(w.Editor().RunStop->isEnabled());
  EXPECT_FALSE(w.Editor().FWVersion->isVisible());
}

// The firmware word given to Start, whether the auto tuning controls appear, and the layout marker
// the upload must record.
struct FirmwareCase {
  const char* name;
  int firmware;
  bool autoTuning;
  int marker;
};

class FirmwareDependent : public EditorFixture,
                          public ::testing::WithParamInterface<FirmwareCase> {};

TEST_P(FirmwareDependent, AutoTuningAndTheBufferLayout) {
  // AutoTuning is set to 1, so the combo reads ON wherever it is shown.
  Start(GetParam().firmware, {{reg::AutoTuning, 1}});
  EXPECT_EQ(window->Editor().ATCombo->isVisible(), GetParam().autoTuning);
  EXPECT_EQ(window->Editor().ATLB->isVisible(), GetParam().autoTuning);
  if (GetParam().autoTuning) {
    EXPECT_EQ(window->Editor().ATCombo->currentText(), "ON");
  }
  // Cell k holds k ^ 0x5A, so cell 0x12 must hold 0x48; this proves each reply landed in its own
  // cell.
  Upload([](int k) { return k ^ 0x5A; });
  EXPECT_TRUE(editor().BufferValid());
  EXPECT_EQ(editor().LayoutMarker(), GetParam().marker);
  EXPECT_EQ(editor().Buffer()[0x12], 0x12 ^ 0x5A);
  EXPECT_TRUE(window->Editor().SaveBt->isEnabled());
  EXPECT_TRUE(window->Editor().WriteBt->isEnabled());
  EXPECT_TRUE(window->Editor().WrAllBt->isEnabled());
  EXPECT_FALSE(window->Editor().UpLoadBar->isVisible());
}

// Firmware 0x119 has no auto tuning and records marker 255; 0x120 has auto tuning and records
// marker 0. These are the two layouts DownloadFrame is tested with.
INSTANTIATE_TEST_SUITE_P(Firmware, FirmwareDependent,
                         ::testing::Values(FirmwareCase{"Old0119", 0x119, false, 255},
                                           FirmwareCase{"New0120", 0x120, true, 0}),
                         [](const auto& info) { return std::string(info.param.name); });

// A second Load to Buffer, started over a valid buffer, disables Save, Write and Write All while
// it runs.
TEST_F(EditorFixture, LoadToBufferShowsItsProgressAndLocksTheBufferButtons) {
  Start();
  Upload([](int k) { return k; });
  window->Editor().LoadBtClick();
  EXPECT_EQ(window->Editor().UpLoadLabel->text(), "  Load to Buffer ");
  EXPECT_TRUE(window->Editor().UpLoadBar->isVisible());
  for (QPushButton* b :
       {window->Editor().SaveBt, window->Editor().WriteBt, window->Editor().WrAllBt})
    EXPECT_FALSE(b->isEnabled());
  // The first answer goes to the poll already in flight; only the next request is the upload's
  // unlock.
  bus->AnswerNext();  // the poll already on the line
  EXPECT_EQ(bus->AnswerNext(), "01:W471B");
}

// Every reply carrying the same index leaves 255 cells unread: such a buffer must not be
// written to any controller.
TEST_F(EditorFixture, AnUploadMissingIndexesLeavesTheBufferInvalid) {
  // Every reply claims index 5, so only cell 5 is filled, with the last value 0x77. That gives the
  // "1 of 256" in the message.
  Start();
  window->Editor().LoadBtClick();
  bus->AnswerNext();
  ASSERT_EQ(bus->AnswerNext(), "01:W471B");
  AnswerUpload([](int) { return 5; }, [](int) { return 0x77; });
  // The message box is queued after the reply handler returns, so events must run before dialogs
  // are checked.
  Settle();
  EXPECT_NE(engine().Running(), Transfer::Uploading);
  EXPECT_FALSE(editor().BufferValid());
  EXPECT_EQ(editor().Buffer()[5], 0x77);
  for (QPushButton* b :
       {window->Editor().SaveBt, window->Editor().WriteBt, window->Editor().WrAllBt})
    EXPECT_FALSE(b->isEnabled());
  ASSERT_EQ(dialogs.shown.size(), 1u);
  EXPECT_EQ(dialogs.shown[0].text, "Upload incomplete: 1 of 256 bytes received");
  EXPECT_EQ(dialogs.shown[0].caption, "Message");
}

// Cancelling the only connected slot hides the editor, but the buffer from the earlier upload
// stays valid.
TEST_F(EditorFixture, LastSlotCancelledHidesTheEditorAndKeepsTheBuffer) {
  Start();
  Upload([](int k) { return k; });
  Cancel(1);
  EXPECT_FALSE(editor().Shown());
  for (QWidget* hidden :
       {static_cast<QWidget*>(window->Editor().CtrlBox),
        static_cast<QWidget*>(window->Editor().OpPanel), static_cast<QWidget*>(window->DrawBt),
        static_cast<QWidget*>(window->Editor().FWVersion)})
    EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
  EXPECT_TRUE(editor().BufferValid());
}

}  // namespace
}  // namespace vidava::testing
