// Closing the link while it delivers events, and handlers that throw.
#include <sys/resource.h>

#include <QEventLoop>
#include <QTimer>
#include <thread>

#include "tests/serial/LinkFixture.h"

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;
using std::chrono::steady_clock;

class LinkClosingTest : public LinkFixture {
 protected:
  void SetUp() override { link.SetOpen(true); }
};

TEST_F(LinkClosingTest, ClosingInsideAHandlerCompletesAfterItReturns) {
  bool openInHandler = false;
  onEvent = [&](const Event&) {
    link.SetOpen(false);
    openInHandler = link.Open();
  };
  pty.Send("x");
  ASSERT_TRUE(RunUntil([&] { return !link.Open(); }, 2s));
  EXPECT_TRUE(openInHandler);
  EXPECT_EQ(events.size(), 1u);

  link.SetOpen(true);  // the port can be used again
  link.WriteText("again");
  EXPECT_EQ(pty.Receive(2s, 5), "again");
}

// The dispatcher has handed over an event the UI thread has not run yet.
TEST_F(LinkClosingTest, ClosingWhileTheDispatcherWaitsDoesNotBlockAndDeliversNothingMore) {
  pty.Send("x");
  std::this_thread::sleep_for(150ms);
  const auto before = steady_clock::now();
  link.SetOpen(false);
  EXPECT_LT(steady_clock::now() - before, 500ms);
  ASSERT_TRUE(RunUntil([&] { return !link.Open(); }, 2s));
  EXPECT_TRUE(events.empty());
}

// A handler showing a modal box runs a nested event loop; the user closes the window meanwhile.
TEST_F(LinkClosingTest, ClosingUnderAModalLoopInAHandlerWaitsForTheHandler) {
  bool openAfterClose = false;
  onEvent = [&](const Event&) {
    QEventLoop modal;
    QTimer::singleShot(50, &modal, [&] {
      link.SetOpen(false);
      openAfterClose = link.Open();
    });
    QTimer::singleShot(150, &modal, &QEventLoop::quit);
    modal.exec();
  };
  pty.Send("x");
  ASSERT_TRUE(RunUntil([&] { return !link.Open(); }, 2s));
  EXPECT_TRUE(openAfterClose);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(LinkClosingTest, DestroyingAnOpenLinkWithAnEventPendingIsSafe) {
  auto doomed = std::make_unique<TSerialLink>();
  doomed->SetComNumber(8);
  PtyPair other(8);
  int calls = 0;
  doomed->SetOnTrigger([&](ISerialLink*, uint16_t, uint16_t, uint16_t) { ++calls; });
  doomed->SetOpen(true);
  other.Send("x");
  std::this_thread::sleep_for(150ms);
  doomed.reset();
  RunFor(100ms);
  EXPECT_EQ(calls, 0);
}

TEST_F(LinkClosingTest, AThrowingHandlerDoesNotHoldUpTheNextEvent) {
  CaughtErrors().clear();
  onEvent = [&](const Event& e) {
    if (events.size() == 1) throw std::runtime_error("handler failed " + std::to_string(e.data));
  };
  pty.Send("a");
  ASSERT_TRUE(RunUntil([&] { return events.size() == 1; }, 2s));
  const auto thrown = steady_clock::now();
  pty.Send("b");
  ASSERT_TRUE(RunUntil([&] { return events.size() == 2; }, 2s));

  EXPECT_LT(events[1].at - thrown, 1s);  // not held until the 3 s delivery bound
  ASSERT_EQ(CaughtErrors().size(), 1u);
  EXPECT_EQ(CaughtErrors()[0], "handler failed 1");
  EXPECT_EQ(received, "ab");
}

std::chrono::microseconds CpuTimeUsed() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return std::chrono::seconds(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         std::chrono::microseconds(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec);
}

// An adapter pulled out while the port is open: the link idles until the window closes it.
TEST_F(LinkClosingTest, VanishedDeviceNeitherSpinsNorFailsTheWindowsCalls) {
  pty.HangUp();
  const auto cpuBefore = CpuTimeUsed();
  RunFor(300ms);
  EXPECT_LT(CpuTimeUsed() - cpuBefore, 100ms);  // idle costs about 5 ms; a spin, a core
  EXPECT_NO_THROW(link.WriteText(":0103471A0002CB\r\n"));
  EXPECT_NO_THROW(link.DiscardInput());
  const auto before = steady_clock::now();
  link.SetOpen(false);
  EXPECT_FALSE(link.Open());
  EXPECT_LT(steady_clock::now() - before, 500ms);
}

}  // namespace
}  // namespace vidava::testing
