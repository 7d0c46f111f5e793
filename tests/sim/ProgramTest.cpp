// The vidava-sim program as a user or a script starts it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include "PtyClient.h"
#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"

namespace vidava::sim::test {
namespace {

// Runs the program with its stdout on a pipe; kills it at the end if the test did not.
class Program {
 public:
  // The child's stdout is the pipe's write end and its stderr is /dev/null, and the child closes
  // the read end. The program path is put in front of the arguments as argv[0]. If the spawn
  // fails, pid_ stays -1, and FirstLine then sees end-of-file at once because the parent closes
  // its write end.
  explicit Program(std::vector<std::string> args) {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    args.insert(args.begin(), VIDAVA_SIM_PROGRAM);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid_ = -1;
    posix_spawn_file_actions_destroy(&actions);
    // Closing the parent's copy of the write end means a read returns end-of-file once the child's
    // stdout is gone, instead of blocking until the poll times out.
    close(fds[1]);
    out_ = fds[0];
  }
  ~Program() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(out_);
  }

  // The first line of stdout, without its line feed; empty if none came in time.
  std::string FirstLine() {
    std::string line;
    char c;
    pollfd p{out_, POLLIN, 0};
    while (poll(&p, 1, 5000) > 0 && read(out_, &c, 1) == 1 && c != '\n') line += c;
    return line;
  }

  // The exit status, or -1 when it has not ended within the time.
  int WaitForExit(std::chrono::milliseconds within) {
    const auto end = std::chrono::steady_clock::now() + within;
    int status = 0;
    // WNOHANG polls every 10 ms until the child has been reaped or the deadline passes. A death by
    // signal also yields -1, the same value as a timeout.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > end) return -1;
      usleep(10000);
    }
    // Clearing pid_ keeps the destructor from killing and waiting on a process that has already
    // been reaped.
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  void Signal(int signal) { kill(pid_, signal); }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
};

class StopSignal : public ::testing::TestWithParam<int> {};

// The link path carries the test process id so parallel runs do not share it. The first stdout
// line must be a /dev/ path that the link resolves to. A firmware read through the link must
// return the 0x119 given to station 7. After the signal, the program must exit with status 0
// within 3 s and remove the link.
TEST_P(StopSignal, ServesOnItsDeviceAndLinkUntilStoppedCleanly) {
  const std::string link =
      (std::filesystem::temp_directory_path() / ("vidava-sim-test-" + std::to_string(getpid())))
          .string();
  Program sim({"--baud", "0", "--station", "7:fw=0x119", "--link", link});
  const std::string device = sim.FirstLine();
  ASSERT_EQ(device.rfind("/dev/", 0), 0u) << device;
  EXPECT_EQ(std::filesystem::read_symlink(link), device);
  {
    PtyClient client(link);
    const Reply r = ParseReply(client.Exchange(ReadRequest(7, reg::Firmware, 1)));
    ASSERT_TRUE(r.valid);
    EXPECT_EQ(r.Word(0), 0x119);
  }
  sim.Signal(GetParam());
  EXPECT_EQ(sim.WaitForExit(3000ms), 0);
  EXPECT_FALSE(std::filesystem::is_symlink(link));
}

INSTANTIATE_TEST_SUITE_P(Signals, StopSignal, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) -> std::string {
                           switch (info.param) {
                             case SIGINT:
                               return "Interrupt";
                             case SIGTERM:
                               return "Terminate";
                             default:
                               return "HangUp";
                           }
                         });

// The unknown key in the station option must make the program exit with status 2.
TEST(SimProgramOptions, RefusesABadCommandLine) {
  Program sim({"--station", "1:nonsense=1"});
  EXPECT_EQ(sim.WaitForExit(3000ms), 2);
}

}  // namespace
}  // namespace vidava::sim::test
