// The viewer through the window: choosing and loading a record file, the track bar's delayed
// redraw, thinning by sample time, hiding traces, END VIEW and START.
#include <QCheckBox>
#include <QPushButton>
#include <QSlider>
#include <QSpinBox>
#include <QTimer>
#include <QToolButton>

#include "tests/recorder/RecordGenerator.h"
#include "tests/recorder/RecordWindowFixture.h"

namespace vidava::testing {
namespace {

const QColor Lime(0, 255, 0);
const QColor Red(255, 0, 0);

class ViewerWindowTest : public RecordWindowFixture {
 protected:
  // DrawBt pressed and the file chosen in the dialog.
  void Open(const std::string& path) {
    dialogs.fileAnswers.push_back(QString::fromStdString(path));
    window->DrawBt->click();
  }
  void OpenGenerated(const GeneratedRecord& record) {
    GenerateRecord(Path("rec.txt"), record);
    Open(Path("rec.txt"));
  }
  // The 200 ms redraw comes due.
  void RedrawDue() {
    ASSERT_TRUE(window->Timer1->isActive());
    ASSERT_EQ(window->Timer1->interval(), 200);
    window->Timer1Timer();
  }
  std::vector<int> Addresses() const {
    std::vector<int> boxes;
    for (int n = 1; n <= TraceSlots; ++n) boxes.push_back(window->ComAddr[n]->value());
    return boxes;
  }
};

TEST_F(ViewerWindowTest, AShortFileIsShownWhole) {
  OpenGenerated({.addresses = {1, 0, 5, 0, 0, 0, 0, 0}, .sampleTime = 2, .lines = 100});
  EXPECT_TRUE(Shown("Message").isEmpty());
  EXPECT_TRUE(window->RecRunning());
  EXPECT_EQ(window->PointsDrawn(), 100);
  EXPECT_FALSE(window->TrackBar1->isVisible());
  EXPECT_EQ(window->StartBt->text(), "END VIEW");
  EXPECT_EQ(window->StartBt->toolTip(), "End of display data");
  EXPECT_EQ(Background(), Red);
  EXPECT_FALSE(window->RecBt->isEnabled());
  EXPECT_TRUE(window->SelPl->isVisible());
  EXPECT_TRUE(window->AddRbt[3]->isVisible());
  EXPECT_FALSE(window->AddRbt[2]->isVisible());
  EXPECT_EQ(Addresses(), (std::vector<int>{1, 0, 5, 0, 0, 0, 0, 0}));
  // Whole multiples of the file's 2 s up to 120 s.
  EXPECT_TRUE(window->SampleTime->isEnabled());
  EXPECT_EQ(window->SampleTime->value(), 2);
  EXPECT_EQ(window->SampleTime->minimum(), 2);
  EXPECT_EQ(window->SampleTime->singleStep(), 2);
  EXPECT_EQ(window->SampleTime->maximum(), 120);
  EXPECT_FALSE(window->Timer1->isActive());  // drawn at once, nothing scheduled
  ASSERT_NE(window->ViewerTimeAxis(), nullptr);
  EXPECT_EQ(window->ViewerTimeAxis()->stamps[0], 0);
}

TEST_F(ViewerWindowTest, TheTrackBarRedrawsOnceWhenItComesToRest) {
  OpenGenerated({.lines = 601});
  EXPECT_TRUE(window->TrackBar1->isVisible());
  EXPECT_EQ(window->PointsDrawn(), 600);
  for (int position : {100, 400, 600}) window->TrackBar1->setValue(position);
  EXPECT_EQ(window->PointsDrawn(), 600);  // nothing redrawn before the delay
  RedrawDue();
  EXPECT_FALSE(window->Timer1->isActive());
  EXPECT_EQ(window->PointsDrawn(), 580);
  EXPECT_EQ(window->DrawnValue(1, 0), GeneratedValue(21, 0));

  window->TrackBar1->setValue(0);
  RedrawDue();
  EXPECT_EQ(window->PointsDrawn(), 600);
  EXPECT_EQ(window->StartBt->text(), "END VIEW");
}

TEST_F(ViewerWindowTest, ALongerSampleTimeThinsTheFileAndKeepsTheFirstLine) {
  OpenGenerated({.sampleTime = 2, .lines = 20000, .startSeconds = 8 * 3600});
  window->TrackBar1->setValue(300);
  RedrawDue();
  window->SampleTime->setValue(6);
  EXPECT_EQ(window->DrawnValue(1, 0), GeneratedValue(9710, 0));  // redrawn after the delay
  RedrawDue();
  EXPECT_EQ(window->TrackBar1->value(), 319);  // line 9705 at the new step, was 9710
  EXPECT_EQ(window->DrawnValue(1, 0), GeneratedValue(9705, 0));
  EXPECT_EQ(window->DrawnValue(1, 1), GeneratedValue(9708, 0));
  EXPECT_FALSE(window->Timer1->isActive());  // moving the track bar scheduled nothing
  // Every third line, each labelled with its own stamp: 6 s apart from the block's first line.
  ASSERT_NE(window->ViewerTimeAxis(), nullptr);
  const auto stamps = window->ViewerTimeAxis()->stamps;
  ASSERT_GE(stamps.size(), 2u);
  EXPECT_EQ(stamps[0], 8 * 3600 + 2 * 3000 * 3);
  EXPECT_EQ(stamps[1], 8 * 3600 + 2 * 3000 * 3 + 6);
}

// Cycles that overran a 1 s sample time came every 2 s: the time labels are the lines' own
// stamps, so the chart is the one of a file recorded at 2 s with the same lines.
TEST_F(ViewerWindowTest, TimeLabelsAreTheLinesOwnStamps) {
  GenerateRecord(Path("at2.txt"), {.sampleTime = 2, .lines = 300, .startSeconds = 8 * 3600});
  Open(Path("at2.txt"));
  const QImage recordedAt2 = window->Chart().Image().copy();
  window->StartBtClick();  // END VIEW
  OpenGenerated({.sampleTime = 1, .lines = 300, .startSeconds = 8 * 3600, .stampStep = 2});
  EXPECT_EQ(window->SampleTime->value(), 1);
  EXPECT_TRUE(window->Chart().Image() == recordedAt2);
}

TEST_F(ViewerWindowTest, HidingTracesRescalesToTheOthers) {
  OpenGenerated({.addresses = {1, 2, 0, 0, 0, 0, 0, 0}, .lines = 100});
  const int wideMin = window->Chart().RangeMin();
  window->AddRbt[2]->click();
  EXPECT_EQ(window->DrawnStation(2), 0);
  EXPECT_EQ(window->Chart().RangeMin(), GeneratedValue(0, 0));
  EXPECT_EQ(window->Chart().RangeMax(), GeneratedValue(99, 0));
  EXPECT_LT(wideMin, window->Chart().RangeMin());
  window->AddRbt[2]->click();
  EXPECT_EQ(window->DrawnStation(2), 2);
  EXPECT_EQ(window->Chart().RangeMin(), wideMin);
}

TEST_F(ViewerWindowTest, EndViewThenStartShowsTheSameWindowAgain) {
  OpenGenerated({.lines = 5000});
  window->TrackBar1->setValue(600);
  RedrawDue();
  window->StartBtClick();  // END VIEW
  EXPECT_FALSE(window->RecRunning());
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_EQ(window->StartBt->toolTip(), "Start record/View");
  EXPECT_EQ(Background(), Lime);
  EXPECT_TRUE(window->RecBt->isEnabled());
  EXPECT_FALSE(window->SampleTime->isEnabled());
  EXPECT_FALSE(window->TrackBar1->isVisible());
  EXPECT_TRUE(window->ComAddr[1]->isEnabled());

  window->StartBtClick();  // START
  EXPECT_TRUE(window->RecRunning());
  EXPECT_EQ(window->StartBt->text(), "END VIEW");
  EXPECT_TRUE(window->TrackBar1->isVisible());
  EXPECT_EQ(window->TrackBar1->value(), 600);
  EXPECT_EQ(window->PointsDrawn(), 580);
}

// Between END VIEW and START the user unticks a trace and changes an address box: START
// draws the file's traces that are ticked, nothing that a box names.
TEST_F(ViewerWindowTest, StartAfterEndViewDrawsOnlyTheTickedTracesOfTheFile) {
  OpenGenerated({.addresses = {1, 2, 0, 0, 0, 0, 0, 0}, .lines = 100});
  EXPECT_FALSE(window->ComAddr[3]->isEnabled());
  window->StartBtClick();  // END VIEW
  window->AddRbt[2]->click();
  window->ComAddr[3]->setValue(5);
  window->StartBtClick();  // START
  EXPECT_EQ(window->Mode(), RecorderMode::Viewing);
  for (int n = 1; n <= TraceSlots; ++n) EXPECT_EQ(window->DrawnStation(n), n == 1 ? 1 : 0) << n;
  EXPECT_EQ(window->Chart().RangeMin(), GeneratedValue(0, 0));
  EXPECT_EQ(window->Chart().RangeMax(), GeneratedValue(99, 0));
  EXPECT_FALSE(window->ComAddr[3]->isEnabled());
  window->AddRbt[2]->click();
  EXPECT_EQ(window->DrawnStation(2), 2);
}

TEST_F(ViewerWindowTest, AFileCutByACrashOpensWithoutComplaint) {
  OpenGenerated({.lines = 700, .finished = false, .tail = "0 700    70"});
  EXPECT_TRUE(Shown("Message").isEmpty());
  EXPECT_EQ(window->StartBt->text(), "END VIEW");
  window->TrackBar1->setValue(600);
  RedrawDue();
  EXPECT_EQ(window->PointsDrawn(), 580);
  EXPECT_EQ(window->DrawnValue(1, 579), GeneratedValue(699, 0));
}

struct RefusedCase {
  const char* name;
  const char* content;  // nullptr: the file does not exist
  const char* message;
};

class RefusedFileTest : public ViewerWindowTest,
                        public ::testing::WithParamInterface<RefusedCase> {};

// Also after a good file and END VIEW: START must not come back to an empty chart.
TEST_P(RefusedFileTest, EndsInViewerStoppedWithStartDisabled) {
  OpenGenerated({.lines = 100});
  window->StartBt->click();  // END VIEW
  ASSERT_TRUE(window->StartBt->isEnabled());
  const std::string path = Path("bad.txt");
  if (GetParam().content) std::ofstream(path, std::ios::binary) << GetParam().content;
  window->ComAddr[4]->setValue(9);
  Open(path);
  EXPECT_EQ(Shown("Message"), QStringList{QString(GetParam().message) + " / Message"});
  EXPECT_FALSE(window->RecRunning());
  EXPECT_EQ(Background(), Lime);
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_FALSE(window->StartBt->isEnabled());
  EXPECT_FALSE(window->SelPl->isVisible());
}

INSTANTIATE_TEST_SUITE_P(
    Files, RefusedFileTest,
    ::testing::Values(RefusedCase{"Missing", nullptr, "File not exist,Can not open file !"},
                      RefusedCase{"LowerCaseHeader",
                                  "0a  00  00  00  00  00  00  00  01\r\nEnd\r\n",
                                  "File Broken or Data incorrect!"},
                      RefusedCase{"NoDataLine", "01  00  00  00  00  00  00  00  01\r\nEnd\r\n",
                                  "File Broken or Data incorrect!"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ViewerWindowTest, ABrokenFileLeavesStationOneInTheBoxes) {
  std::ofstream(Path("bad.txt")) << "nothing like a record\r\n";
  window->ComAddr[4]->setValue(9);
  Open(Path("bad.txt"));
  EXPECT_EQ(Addresses(), (std::vector<int>{1, 0, 0, 0, 0, 0, 0, 0}));
  EXPECT_TRUE(window->ComAddr[1]->isEnabled());
}

TEST_F(ViewerWindowTest, CancellingTheDialogDisablesStart) {
  window->DrawBt->click();
  EXPECT_TRUE(Shown("Message").isEmpty());
  EXPECT_FALSE(window->StartBt->isEnabled());
  EXPECT_FALSE(window->SelPl->isVisible());
  EXPECT_TRUE(window->DrawBt->isChecked());
}

TEST_F(ViewerWindowTest, ABrokenLineInAFarBlockEndsTheViewing) {
  GenerateRecord(Path("rec.txt"), {.lines = 9000});
  {
    std::fstream file(Path("rec.txt"), std::ios::in | std::ios::out | std::ios::binary);
    file.seekp(HeaderBytes + 8000 * 32 + 2);
    file << "x";
  }
  Open(Path("rec.txt"));
  window->TrackBar1->setValue(600);
  RedrawDue();
  EXPECT_EQ(Shown("Message"), QStringList{"File Broken or Data incorrect! / Message"});
  EXPECT_EQ(window->StartBt->text(), "START");
  EXPECT_FALSE(window->RecRunning());
}

}  // namespace
}  // namespace vidava::testing
