// The Viewer's loop analysis: the set-value steps of the shown traces, as vidava-tune analyse
// finds them in the same file.
#include <QCheckBox>
#include <QCoreApplication>
#include <QTableWidget>
#include <QToolButton>
#include <cmath>
#include <fstream>

#include "recorder/LoopAnalysis.h"
#include "tests/recorder/RecordWindowFixture.h"
#include "tuning/RecordTrace.h"

namespace vidava::testing {
namespace {

class LoopAnalysisTest : public RecordWindowFixture {
 protected:
  // Station 3 holds 25.0 at 30.0; station 9 answers an SV step from 30.0 to 35.0 at line 10
  // with a first-order rise, and steps back at line 60.
  void SetUp() override {
    std::ofstream out(Path("loop.txt"), std::ios::binary);
    out << HeaderLine({3, 9, 0, 0, 0, 0, 0, 0}, 5) << "\r\n";
    double pv = 300;
    for (int i = 0; i < 100; ++i) {
      const int sv = i >= 10 && i < 60 ? 350 : 300;
      pv += (sv - pv) * 0.3;
      out << SampleFields(1, 250, 300) << SampleFields(2, int(std::lround(pv)), sv)
          << TimeStamp(8 * 3600 + i * 5) << "\r\n";
    }
    out << "End\r\n";
    out.close();
    dialogs.fileAnswers.push_back(QString::fromStdString(Path("loop.txt")));
    window->DrawBt->click();
    QCoreApplication::processEvents();  // the tool bar lays its new button out
  }
  QString Cell(int row, int column) const {
    return window->Analysis->Table()->item(row, column)->text();
  }
};

TEST_F(LoopAnalysisTest, ListsTheStepsOfTheShownTracesAsTheCommandLineDoes) {
  ASSERT_TRUE(window->AnalyseBt->isVisible());
  std::cerr << "POS " << window->AnalyseBt->mapTo(window.get(), QPoint(0, 0)).x() << " "
            << window->AnalyseBt->width() << " draw "
            << window->DrawBt->mapTo(window.get(), QPoint(0, 0)).x() << " " << window->width()
            << "\n";
  window->AnalyseBt->click();
  QTableWidget* table = window->Analysis->Table();
  EXPECT_TRUE(table->isVisible());
  EXPECT_EQ(table->objectName(), "AnalyseTable");
  const tuning::StationTrace trace = tuning::ReadStationTrace(Path("loop.txt"), 9);
  const auto steps = tuning::AnalyseSteps(trace.pv, trace.sv, trace.sampleSeconds);
  ASSERT_EQ(steps.size(), 2u);
  ASSERT_EQ(table->rowCount(), 2);
  EXPECT_EQ(Cell(0, 1), "9");
  EXPECT_EQ(Cell(0, 2), "8:00:50 AM");
  EXPECT_EQ(Cell(0, 3), "30.0");
  EXPECT_EQ(Cell(0, 4), "35.0");
  EXPECT_EQ(Cell(0, 5), QString("%1 s").arg(*steps[0].rise, 0, 'f', 0));
  EXPECT_EQ(Cell(0, 6), QString("%1 %").arg(steps[0].overshootPct, 0, 'f', 1));
  EXPECT_EQ(Cell(1, 2), "8:05:00 AM");
  EXPECT_EQ(Cell(1, 4), "30.0");
  // Only the traces shown count.
  window->AnalyseBt->click();
  EXPECT_FALSE(table->isVisible());
  window->AddRbt[2]->click();
  window->AnalyseBt->click();
  EXPECT_EQ(table->rowCount(), 0);
}

}  // namespace
}  // namespace vidava::testing
