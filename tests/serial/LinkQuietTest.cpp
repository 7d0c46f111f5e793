// An open port costs nothing while nothing is armed and nothing arrives: its threads sleep.
#include <sys/types.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <thread>

#include "tests/serial/LinkFixture.h"

namespace vidava::testing {
namespace {

using namespace std::chrono_literals;

std::set<std::string> Threads() {
  std::set<std::string> ids;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/task"))
    ids.insert(entry.path().filename().string());
  return ids;
}

// Every time the kernel switched away from the threads: each wake-up ends in one.
long ContextSwitches(const std::set<std::string>& threads) {
  long total = 0;
  for (const std::string& id : threads) {
    std::ifstream status("/proc/self/task/" + id + "/status");
    for (std::string line; std::getline(status, line);) {
      if (line.find("ctxt_switches:") != std::string::npos)
        total += std::stol(line.substr(line.find(':') + 1));
    }
  }
  return total;
}

class LinkQuietTest : public LinkFixture {};

// After a reply, a time-out disarmed by it and a timer that fired, as the windows leave a port.
TEST_F(LinkQuietTest, AnIdlePortCausesNoWakeUps) {
  const std::set<std::string> before = Threads();
  link.SetOpen(true);
  std::set<std::string> linkThreads;
  for (const std::string& id : Threads()) {
    if (!before.count(id)) linkThreads.insert(id);
  }
  ASSERT_FALSE(linkThreads.empty());

  const uint16_t timeout = link.AddTimer();
  const uint16_t tick = link.AddTimer();
  link.WriteText(":0103471A0002CB\r\n");
  link.SetTimerState(timeout, 18, true);
  ASSERT_EQ(pty.Receive(2s, 17).size(), 17u);
  pty.Send(":010304012C00C8F7\r\n");
  ASSERT_TRUE(RunUntil([&] { return received.size() == 19; }, 2s));
  link.SetTimerState(timeout, 0, false);
  link.SetTimerState(tick, 1, true);
  ASSERT_TRUE(RunUntil([&] { return Count(MsgTriggerTimer) == 1; }, 2s));

  const size_t delivered = events.size();
  const long start = ContextSwitches(linkThreads);
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(ContextSwitches(linkThreads) - start, 0);
  RunFor(50ms);
  EXPECT_EQ(events.size(), delivered);
}

}  // namespace
}  // namespace vidava::testing
