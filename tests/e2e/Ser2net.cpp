/*
 * Runs ser2net as a child process that serves one serial device on a loopback TCP port, as plain
 * TCP or as telnet with RFC 2217, and gives the URL a client connects to. The constructor picks
 * the port. Start spawns the program with a one-line configuration and waits until the kernel
 * lists the port as listening. Stop, also called by the destructor, terminates and reaps the
 * child. Stop returns early unless pid_ is positive and resets it to -1, so a repeated call does
 * nothing.
 */
#include "tests/e2e/Ser2net.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fstream>
#include <thread>
#include <vector>

#include "tests/support/Loopback.h"

namespace vidava::e2e {
namespace {

constexpr const char* kProgram = "/usr/sbin/ser2net";

// Takes the port number from a loopback listener and closes the listener, so ser2net can bind the
// same port.
int FreeLoopbackPort() {
  int port = 0;
  close(testing::ListenOnLoopback(port));
  return port;
}

// Looks in the kernel's table, so that waiting makes no connection ser2net would serve.
bool Listening(int port) {
  char local[32];
  // Formats the local-address field as the table writes it, with the port as four upper-case hex
  // digits; port 5000 gives 0100007F:1388.
  std::snprintf(local, sizeof local, "0100007F:%04X", port);
  std::ifstream table("/proc/net/tcp");
  std::string line;
  std::getline(table, line);  // the header
  while (std::getline(table, line)) {
    char address[64] = {};
    char remote[64] = {};
    unsigned state = 0;
    if (std::sscanf(line.c_str(), "%*d: %63s %63s %x", address, remote, &state) == 3 &&
        local == std::string(address) && state == 0x0A)
      return true;
  }
  return false;
}

}  // namespace

Ser2net::Ser2net(std::string device, bool telnet)
    : device_(std::move(device)), telnet_(telnet), port_(FreeLoopbackPort()) {}

Ser2net::~Ser2net() {
  Stop();
}

bool Ser2net::Installed() {
  return access(kProgram, X_OK) == 0;
}

bool Ser2net::Start() {
  // One connection on the loopback address; '#' ends a line of the configuration.
  const std::string accepter =
      std::string(telnet_ ? "telnet(rfc2217)," : "") + "tcp,127.0.0.1," + std::to_string(port_);
  // The whole configuration goes in one -Y argument, with '#' separating its lines; argv points
  // into args, which outlives the spawn.
  std::vector<std::string> args = {kProgram, "-n", "-u", "-Y",
                                   "connection: &vidava#  accepter: " + accepter +
                                       "#  connector: serialdev," + device_ + ",9600e71,local"};
  std::vector<char*> argv;
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  const int failed = posix_spawn(&pid_, kProgram, &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // On failure pid_ is reset, so Stop never signals an unknown process.
  if (failed != 0) {
    pid_ = -1;
    return false;
  }
  // Polls every 10 ms for up to 5 s. A timeout returns false but leaves pid_ set, so Stop still
  // ends the child.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Listening(port_)) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

void Ser2net::Stop() {
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  // waitpid reaps the child, so the process is gone before Stop returns.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string Ser2net::Address() const {
  return std::string(telnet_ ? "rfc2217" : "tcp") + "://127.0.0.1:" + std::to_string(port_);
}

}  // namespace vidava::e2e
