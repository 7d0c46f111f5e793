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
    for (int n = 1; n <= 3; ++n) window_->ComAddr[n]->setValue(n);
    window_->StartBtClick();
    ASSERT_TRUE(window_->State().RecRunning());
  }
  void TearDown() override {
    window_->close();
    window_.reset();
    SimFixture::TearDown();
  }

  const TRecorderState& State() const { return window_->State(); }
  // The trace of slot n lies on its value's row, in its colour, at point i.
  bool Traced(int n, int i) const {
    const TrendChart& chart = window_->Chart();
    return chart.Image().pixelColor(chart.PointX(i) - 1, chart.PixelY(PVs[n])) == TraceColor(n);
  }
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
  ASSERT_TRUE(SpinUntil([&] { return State().PointCount >= 30; }, 33s)) << State().PointCount;
  for (int n = 1; n <= 3; ++n) {
    for (int i = 0; i < 30; ++i) ASSERT_EQ(State().TraceBuffer[n][i], PVs[n]) << n << " " << i;
    for (int i : {3, 15, 29}) EXPECT_TRUE(Traced(n, i)) << "slot " << n << " point " << i;
  }
  EXPECT_TRUE(State().RecRunning());
  EXPECT_TRUE(dialogs_.shown.empty());
}

TEST_F(RecorderOnSimulator, ASilencedStationIsDroppedAndTheOthersGoOn) {
  ASSERT_TRUE(SpinUntil([&] { return State().PointCount >= 2; }, 4s));
  Bus().SetFault(2, sim::Fault::Silent);
  ASSERT_TRUE(SpinUntil([&] { return State().TraceAddress[2] == 0; }, 5s));
  EXPECT_TRUE(HasLossMessage());
  EXPECT_EQ(window_->AddressBoxColor(2), QColor(Qt::red));
  const int before = State().PointCount;
  ASSERT_TRUE(SpinUntil([&] { return State().PointCount >= before + 2; }, 4s));
  EXPECT_TRUE(State().RecRunning());
  EXPECT_EQ(State().TraceAddress[1], 1);
  EXPECT_EQ(State().TraceAddress[3], 3);
  EXPECT_TRUE(Traced(3, State().PointCount));
}

// The adapter was pulled while recording and plugged in again: START in the same window opens
// the port anew and records.
TEST_F(RecorderOnSimulator, AfterAHangUpStartReopensThePort) {
  ASSERT_TRUE(SpinUntil([&] { return State().PointCount >= 1; }, 4s));
  StopSimulator();
  ASSERT_TRUE(SpinUntil([&] { return !State().RecRunning(); }, 20s));
  EXPECT_TRUE(HasLossMessage());
  RestartSimulator();
  for (int n = 1; n <= 3; ++n) window_->ComAddr[n]->setValue(n);
  window_->StartBtClick();
  ASSERT_TRUE(State().RecRunning());
  EXPECT_TRUE(SpinUntil([&] { return State().PointCount >= 2; }, 4s));
  EXPECT_EQ(State().TraceAddress[2], 2);
}

}  // namespace
}  // namespace vidava::e2e
