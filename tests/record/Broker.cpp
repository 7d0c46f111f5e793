#include "tests/record/Broker.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <stdexcept>
#include <thread>
#include <vector>

#include "tests/record/RecordProgram.h"

namespace vidava::testing {
namespace {

// Port 0 lets bind choose the port; both fields are put in network byte order.
sockaddr_in Loopback(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return address;
}

// A port the system has just handed out and nobody listens on.
int FreePort() {
  // Binding to port 0 makes the kernel hand out a port, which getsockname reads back into address.
  // The socket is closed before returning, so nothing holds the port once the number is returned.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(0);
  socklen_t length = sizeof address;
  if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    close(fd);
    throw std::runtime_error("no free port on 127.0.0.1");
  }
  close(fd);
  return ntohs(address.sin_port);
}

// True only if a TCP connect to the port succeeds; the probe socket is closed right away either
// way.
bool Listening(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address = Loopback(port);
  const bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return connected;
}

}  // namespace

Broker::Broker(const std::string& folder, BrokerSetup setup)
    : folder_(folder), config_(folder + "/mosquitto.conf"), port_(FreePort()) {
  // The plain listener is written first and always. persistence false keeps retained messages in
  // memory only, so they end with the process. log_type all puts connections and refusals into the
  // log that Log reads.
  std::ofstream config(config_);
  config << "listener " << port_ << " 127.0.0.1\n"
         << "allow_anonymous " << (setup.anonymous ? "true" : "false") << "\n"
         << "persistence false\n"
         << "log_type all\n"
         // Run as root (as CI does), the broker would give up root before reading the
         // password and key files in the test's private folder.
         << "user root\n";
  // An empty passwordFile writes no password_file line, so only the anonymous flag decides who may
  // connect.
  if (!setup.passwordFile.empty()) config << "password_file " << setup.passwordFile << "\n";
  // The TLS listener and its port exist only when certFile is given; otherwise tlsPort_ stays 0.
  if (!setup.certFile.empty()) {
    tlsPort_ = FreePort();
    config << "listener " << tlsPort_ << " 127.0.0.1\n"
           << "cafile " << setup.caFile << "\ncertfile " << setup.certFile << "\nkeyfile "
           << setup.keyFile << "\n";
  }
}

Broker::~Broker() {
  Stop();
}

void Broker::Start() {
  // The broker's output goes into mosquitto.log in the folder, the file that Log reads back.
  pid_ = StartProcess({"/usr/sbin/mosquitto", "-c", config_}, folder_, "mosquitto.log",
                      "mosquitto.log");
  // Waits at most 5 seconds, probing every 20 ms, which is about 250 probes before giving up.
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (!Listening(port_)) {
    if (std::chrono::steady_clock::now() > end) throw std::runtime_error("mosquitto did not start");
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

void Broker::Stop() {
  // The guard makes a second Stop, such as the one in the destructor after an explicit Stop, send
  // no signal.
  if (pid_ < 0) return;
  kill(pid_, SIGTERM);
  // Waiting means the broker has exited before Stop returns, and pid_ is cleared only after that.
  waitpid(pid_, nullptr, 0);
  pid_ = -1;
}

std::string Broker::Log() const {
  return ReadWholeFile(folder_ + "/mosquitto.log");
}

std::map<std::string, std::string> Broker::Retained(const std::string& topics) const {
  // -W 1 ends mosquitto_sub after one second, and --retained-only limits it to retained messages.
  // -v puts the topic before each payload, and its stderr is dropped.
  const std::string command = "mosquitto_sub -h 127.0.0.1 -p " + std::to_string(port_) +
                              " -v --retained-only -W 1 -t '" + topics + "' 2>/dev/null";
  std::map<std::string, std::string> retained;
  FILE* sub = popen(command.c_str(), "r");
  char line[4096];
  // If popen fails, sub is null and the map stays empty.
  while (sub && fgets(line, sizeof line, sub)) {
    std::string text(line);
    if (text.ends_with('\n')) text.pop_back();
    const size_t space = text.find(' ');
    // The line is split at its first space: "plant/1/pv 25.0" becomes the key "plant/1/pv" with
    // the value "25.0". A line with no space is skipped.
    if (space != std::string::npos) retained[text.substr(0, space)] = text.substr(space + 1);
  }
  if (sub) pclose(sub);
  return retained;
}

pid_t Broker::Subscribe(const std::string& topics, const std::string& path) const {
  // The returned pid is not kept in the Broker, so Stop does not end this subscriber.
  return StartProcess({"/usr/bin/mosquitto_sub", "-h", "127.0.0.1", "-p", std::to_string(port_),
                       "-v", "-t", topics},
                      folder_, path, path);
}

}  // namespace vidava::testing
