// What the editor hands to the engine: downloads paced by echoes or by the time-out alone, and
// the parameter memory upload after the unlock.
#include <QProgressBar>

#include "protocol/Frame.h"
#include "tests/monitor/MonitorFixture.h"

namespace vidava::testing {
namespace {

// Stands in for the editor: each step of a download is one write of SV to the target station,
// and the end of the upload is noted.
class FakeEditor : public MonitorEditorHooks {
 public:
  FakeEditor(TVQR2& window, int target) : window_(window), target_(target) {}
  void PrepareDownloadFrame() override {
    TMonitorState& s = window_.State();
    ++s.DownloadStep;
    s.PendingWrite = WriteRequest(target_, reg::SV, s.DownloadStep);
    s.WritePending = true;
  }
  void UploadComplete() override { ++uploads; }
  int uploads = 0;

 private:
  TVQR2& window_;
  int target_;
};

// Slot 1 polling station 1 after its first parameter pass; the editor is a fake.
class HandOverTest : public MonitorFixture {
 protected:
  void Start(int downloadTarget) {
    auto editor = std::make_unique<FakeEditor>(*window, downloadTarget);
    fake = editor.get();
    window->SetEditorHooks(std::move(editor));
    bus->AddStation(1, 0x120);
    Connect(1, 1);
    bus->Run(13);
  }
  void StartDownload(bool broadcast) {
    TMonitorState& s = window->State();
    s.TimeoutTicks = 5;
    s.Downloading = true;
    s.Broadcasting = broadcast;
    s.DownloadStep = 0;
  }
  FakeEditor* fake = nullptr;
};

struct DownloadCase {
  const char* name;
  int target;  // 0: broadcast, paced by the time-out; 1: the selected slot, paced by echoes
};

class DownloadTest : public HandOverTest, public ::testing::WithParamInterface<DownloadCase> {};

TEST_P(DownloadTest, EndsAfter22StepsWithTheNormalTimeout) {
  Start(GetParam().target);
  StartDownload(GetParam().target == 0);
  bus->AnswerNext();  // the poll already on the line
  const std::string write = GetParam().target == 0 ? "00:W4701" : "01:W4701";
  EXPECT_EQ(bus->Run(22), std::vector<std::string>(22, write));
  EXPECT_FALSE(state().Downloading);
  EXPECT_FALSE(state().WritePending);
  EXPECT_EQ(state().TimeoutTicks, 18);
  EXPECT_FALSE(window->UpLoadBar->isVisible());
  EXPECT_EQ(state().ErrorCount[1], 0);
  // Polling resumes with a new cycle and the parameters are read back.
  EXPECT_EQ(bus->Run(4),
            (std::vector<std::string>{"01:4700/2", "01:4729/1", "01:471C/3", "01:4702/3"}));
  EXPECT_EQ(link->TimerTicks(state().TimeoutTrigger), 18u);
}

INSTANTIATE_TEST_SUITE_P(Targets, DownloadTest,
                         ::testing::Values(DownloadCase{"Broadcast", 0},
                                           DownloadCase{"SelectedSlot", 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(HandOverTest, UploadFollowsTheUnlockAndFillsTheBuffer) {
  Start(1);
  TMonitorState& s = window->State();
  s.UnlockPending = s.LoadRequested = true;
  s.UploadCount = 0;
  bus->AnswerNext();
  EXPECT_EQ(bus->AnswerNext(), "01:W471B");  // echoed by the fake controller
  for (int cell = 0; cell < 256; ++cell) {
    ASSERT_EQ(FakeController::Describe(bus->TakeRequest()), "01:472F/1") << cell;
    // The read-out answers with the cell's address in the high byte.
    link->Deliver(FakeController::ReadReply(1, {uint16_t(cell << 8 | (cell ^ 0x5A))}));
  }
  EXPECT_FALSE(state().Uploading);
  EXPECT_TRUE(state().BufferValid);
  EXPECT_EQ(state().LayoutMarker, 0);
  EXPECT_EQ(state().ParamBuffer[0x12], 0x12 ^ 0x5A);
  EXPECT_EQ(fake->uploads, 1);
  EXPECT_EQ(FakeController::Describe(bus->TakeRequest()).substr(0, 3), "01:");
}

}  // namespace
}  // namespace vidava::testing
