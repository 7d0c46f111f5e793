// The Recorder on the real serial link, sampling simulated controllers in real time.
#include <QSpinBox>

#include "SimFixture.h"
#include "recorder/VQRREC.h"
#include "serial/TSerialLink.h"
#include "tests/support/ScriptedDialogs.h"

namespace vidava::e2e {

using namespace vidava::recorder;
namespace {

using namespace std::chrono_literals;

// Index 0 is unused so that PVs[a] is station a's value; station 2, for example, holds 400.
constexpr int PVs[] = {0, 250, 400, 550};  // tenths, by station 1..3

class RecorderOnSimulator : public SimFixture {
 protected:
  std::vector<sim::StationSetup> Stations() const override {
    std::vector<sim::StationSetup> stations;
    for (int a : {1, 2, 3}) stations.push_back({{a, 0x120, PVs[a], {}, {}}, {}});
    return stations;
  }

  void SetUp() override {
    SimFixture::SetUp();
    auto link = std::make_unique<TSerialLink>();
    link_ = link.get();
    window_ = std::make_unique<TVQR3>(settings_, std::move(link));
    window_->show();
    ASSERT_TRUE(link_->Open()) << Device();
    // Slots 1 to 3 get stations 1 to 3 before START, so slot n reads the station whose value is
    // PVs[n].
    for (int n = 1; n <= 3; ++n) window_->ComAddr[n]->setValue(n);
    window_->StartBtClick();
    ASSERT_TRUE(window_->RecRunning());
  }
  void TearDown() override {
    window_->close();
    window_.reset();
    SimFixture::TearDown();
  }

  // The trace of slot n lies on its value's row, in its colour, at point i.
  bool Traced(int n, int i) const {
    const TrendChart& chart = window_->Chart();
    // Samples the pixel one to the left of the point's x, on the row of the slot's expected PVs
    // value rather than the drawn value, so a wrongly drawn value also fails.
    return chart.Image().pixelColor(chart.PointX(i) - 1, chart.PixelY(PVs[n])) == TraceColor(n);
  }
  // Matches on the text alone, whatever kind of box showed it.
  bool HasLossMessage() const {
    for (const auto& box : dialogs_.shown)
      if (box.text == "One of VQR device loss connection !") return true;
    return false;
  }

  testing::ScriptedDialogs dialogs_;
  testing::FixedLineSettings settings_;
  TSerialLink* link_ = nullptr;
  std::unique_ptr<TVQR3> window_;
};

TEST_F(RecorderOnSimulator, ThreeStationsAtOneSecondForThirtySeconds) {
  ASSERT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= 30; }, 33s))
      << window_->PointsDrawn();
  for (int n = 1; n <= 3; ++n) {
    // ASSERT stops at the first wrong value instead of reporting up to 90 failures.
    for (int i = 0; i < 30; ++i) ASSERT_EQ(window_->DrawnValue(n, i), PVs[n]) << n << " " << i;
    for (int i : {3, 15, 29}) EXPECT_TRUE(Traced(n, i)) << "slot " << n << " point " << i;
  }
  EXPECT_TRUE(window_->RecRunning());
  // No dialog of any kind may appear in a clean run.
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(RecorderOnSimulator, ASilencedStationIsDroppedAndTheOthersGoOn) {
  ASSERT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= 2; }, 4s));
  Bus().SetFault(2, sim::Fault::Silent);
  // DrawnStation(2) dropping to 0 marks slot 2 as dropped.
  ASSERT_TRUE(SpinUntil([&] { return window_->DrawnStation(2) == 0; }, 5s));
  EXPECT_TRUE(HasLossMessage());
  EXPECT_EQ(window_->AddressBoxColor(2), QColor(Qt::red));
  const int before = window_->PointsDrawn();
  // Two more points after the drop show that the cycle still runs for stations 1 and 3.
  ASSERT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= before + 2; }, 4s));
  EXPECT_TRUE(window_->RecRunning());
  EXPECT_EQ(window_->DrawnStation(1), 1);
  EXPECT_EQ(window_->DrawnStation(3), 3);
  EXPECT_TRUE(Traced(3, window_->PointsDrawn()));
}

// The adapter was pulled while recording and plugged in again: START in the same window opens
// the port anew and records.
TEST_F(RecorderOnSimulator, AfterAHangUpStartReopensThePort) {
  ASSERT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= 1; }, 4s));
  StopSimulator();
  // Up to 20 s is allowed for every slot to be given up once the bus is gone.
  ASSERT_TRUE(SpinUntil([&] { return !window_->RecRunning(); }, 20s));
  EXPECT_TRUE(HasLossMessage());
  RestartSimulator();
  // The addresses are set again before START, as in SetUp. RecRunning must then hold at once, and
  // station 2 must be drawn again.
  for (int n = 1; n <= 3; ++n) window_->ComAddr[n]->setValue(n);
  window_->StartBtClick();
  ASSERT_TRUE(window_->RecRunning());
  EXPECT_TRUE(SpinUntil([&] { return window_->PointsDrawn() >= 2; }, 4s));
  EXPECT_EQ(window_->DrawnStation(2), 2);
}

}  // namespace
}  // namespace vidava::e2e
