#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace vidava::testing {

// Texts of the exceptions that left an event handler, caught where the program's error box
// would show them.
std::vector<std::string>& CaughtErrors();

// What fn returns when run by the user nobody in a child process of this root test; none
// when the test does not run as root or the child could not become nobody.
std::optional<std::string> AsNobody(const std::function<std::string()>& fn);

// Runs the Qt event loop until done() holds or timeout passes; returns done().
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
// Runs the Qt event loop for a while.
void RunFor(std::chrono::milliseconds duration);

// A pseudo-terminal pair standing in for a port and the controller at its far end. The slave
// (the port) is raw and mapped to COM<comNumber> through the environment.
class PtyPair {
 public:
  explicit PtyPair(int comNumber);
  ~PtyPair();
  PtyPair(const PtyPair&) = delete;
  PtyPair& operator=(const PtyPair&) = delete;

  const std::string& device() const { return device_; }
  int slaveFd() const { return slave_; }
  void Send(const std::string& text) const;  // from the far end to the port
  // Everything the far end receives within timeout (returns early once expected arrived).
  std::string Receive(std::chrono::milliseconds timeout, size_t expected = SIZE_MAX) const;
  void HangUp();  // the far end goes away, as an unplugged adapter does

 private:
  int comNumber_;
  int master_ = -1;
  int slave_ = -1;
  std::string device_;
};

// A device server on 127.0.0.1 (a free port) for the link's network ports: it accepts the
// link's connection and sends and receives raw bytes on it.
class LoopbackServer {
 public:
  LoopbackServer();
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  // scheme://127.0.0.1:PORT
  std::string Address(const std::string& scheme) const;
  // True when a connection waits to be accepted (nothing is accepted by asking).
  bool ConnectionWaiting() const;
  bool Accept(std::chrono::milliseconds timeout);
  void Send(const std::string& bytes) const;
  // Sends what the connection takes without waiting; returns how much that was.
  size_t Offer(const std::string& bytes) const;
  std::string Receive(std::chrono::milliseconds timeout, size_t expected = SIZE_MAX) const;
  void CloseConnection();  // as a device server that goes away
  void StopListening();

 private:
  int listener_ = -1;
  int connection_ = -1;
  int port_ = 0;
};

}  // namespace vidava::testing
