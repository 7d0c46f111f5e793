/*
 * Helpers shared by the serial tests: a list of errors caught while dispatching events, running a
 * function as the user nobody, pumping the Qt event loop, a pseudo-terminal mapped to a COM
 * number, and a loopback TCP server. PtyPair points VIDAVA_COM<n> at its terminal in the
 * constructor and removes it in the destructor, so the pair's lifetime bounds the mapping. PtyPair
 * and LoopbackServer both read through ReceiveOn, which waits until the expected count or the
 * deadline.
 */
#include "tests/serial/SerialTestSupport.h"

#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <poll.h>
#include <pty.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

#include "tests/support/Loopback.h"

namespace vidava::testing {

// A function-local static, built on first use and kept for the whole run; the test application's
// notify appends to it, and nothing here clears it.
std::vector<std::string>& CaughtErrors() {
  static std::vector<std::string> errors;
  return errors;
}

// Returns nullopt when not root, when there is no nobody, when the pipe fails, or when the child
// exits badly or by a signal. The child drops supplementary groups and sets the gid before the
// uid, since after setuid it could no longer change them. It exits 0 only if it wrote the whole
// text. The parent closes its write end so that read sees end-of-file once the child is done.
std::optional<std::string> AsNobody(const std::function<std::string()>& fn) {
  const passwd* nobody = getpwnam("nobody");
  int result[2];
  if (geteuid() != 0 || nobody == nullptr || pipe(result) != 0) return std::nullopt;
  const pid_t child = fork();
  if (child == 0) {
    close(result[0]);
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
      _exit(1);
    const std::string text = fn();
    _exit(write(result[1], text.data(), text.size()) == static_cast<ssize_t>(text.size()) ? 0 : 1);
  }
  close(result[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(result[0], buffer, sizeof buffer)) > 0;) text.append(buffer, n);
  close(result[0]);
  int status = 0;
  waitpid(child, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) return std::nullopt;
  return text;
}

// Runs the event loop in 2 ms slices and checks done between them, so a 2 s timeout is about 1000
// slices. done() is asked once more at the end, so a condition met in the last slice still counts.
bool RunUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeout.count()) {
    QEventLoop loop;
    QTimer::singleShot(2, &loop, &QEventLoop::quit);
    loop.exec();
  }
  return done();
}

// done is never true, so this always runs the full duration.
void RunFor(std::chrono::milliseconds duration) {
  RunUntil([] { return false; }, duration);
}

// The slave is made raw so bytes pass unchanged, with no echo or line translation. The master is
// made non-blocking, and the COM number is pointed at the slave's name.
PtyPair::PtyPair(int comNumber) : comNumber_(comNumber) {
  char name[128] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) {
    throw std::runtime_error("openpty failed");
  }
  termios raw{};
  tcgetattr(slave_, &raw);
  cfmakeraw(&raw);
  tcsetattr(slave_, TCSANOW, &raw);
  fcntl(master_, F_SETFL, O_NONBLOCK);
  device_ = name;
  setenv(("VIDAVA_COM" + std::to_string(comNumber_)).c_str(), name, 1);
}

// master_ is -1 after HangUp, which has already closed it.
PtyPair::~PtyPair() {
  unsetenv(("VIDAVA_COM" + std::to_string(comNumber_)).c_str());
  if (master_ >= 0) close(master_);
  close(slave_);
}

// Setting -1 keeps the destructor from closing the descriptor a second time.
void PtyPair::HangUp() {
  close(master_);
  master_ = -1;
}

// A short write throws instead of losing part of the text.
void PtyPair::Send(const std::string& text) const {
  if (write(master_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("pty write failed");
  }
}

namespace {

// Everything that arrives on fd within timeout (returns early once expected arrived).
std::string ReceiveOn(int fd, std::chrono::milliseconds timeout, size_t expected) {
  // Each pass recomputes the time left. The loop ends on the deadline, on a poll timeout, or when
  // read returns 0 or fails. Expecting 17 bytes that arrive as 10 and then 7 takes two passes.
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (received.size() < expected) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd ready{fd, POLLIN, 0};
    if (poll(&ready, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

}  // namespace

std::string PtyPair::Receive(std::chrono::milliseconds timeout, size_t expected) const {
  return ReceiveOn(master_, timeout, expected);
}

LoopbackServer::LoopbackServer() {
  listener_ = ListenOnLoopback(port_);
  if (listener_ < 0) throw std::runtime_error("no loopback listener");
}

LoopbackServer::~LoopbackServer() {
  CloseConnection();
  StopListening();
}

std::string LoopbackServer::Address(const std::string& scheme) const {
  return scheme + "://127.0.0.1:" + std::to_string(port_);
}

// The zero timeout answers at once, without waiting for a client.
bool LoopbackServer::ConnectionWaiting() const {
  pollfd ready{listener_, POLLIN, 0};
  return listener_ >= 0 && poll(&ready, 1, 0) > 0;
}

// Returns false on a timeout or a failed accept; a new connection replaces connection_.
bool LoopbackServer::Accept(std::chrono::milliseconds timeout) {
  pollfd ready{listener_, POLLIN, 0};
  if (poll(&ready, 1, static_cast<int>(timeout.count())) <= 0) return false;
  connection_ = accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
  return connection_ >= 0;
}

// MSG_NOSIGNAL turns a closed peer into an error return instead of SIGPIPE, and any short send
// throws.
void LoopbackServer::Send(const std::string& bytes) const {
  if (send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL) !=
      static_cast<ssize_t>(bytes.size())) {
    throw std::runtime_error("loopback send failed");
  }
}

// Never blocks: it returns how many bytes the socket took, which may be only part of them, and 0
// when the buffer is full or the send fails.
size_t LoopbackServer::Offer(const std::string& bytes) const {
  const ssize_t n = send(connection_, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  return n > 0 ? static_cast<size_t>(n) : 0;
}

std::string LoopbackServer::Receive(std::chrono::milliseconds timeout, size_t expected) const {
  return ReceiveOn(connection_, timeout, expected);
}

// Safe to call twice, since -1 marks the connection as closed; the destructor relies on this.
void LoopbackServer::CloseConnection() {
  if (connection_ >= 0) close(connection_);
  connection_ = -1;
}

void LoopbackServer::StopListening() {
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
}

}  // namespace vidava::testing
