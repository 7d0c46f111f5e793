#include "tests/serial/SerialTestSupport.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <stdexcept>

namespace vidava::testing {

std::vector<std::string>& CaughtErrors() {
  static std::vector<std::string> errors;
  return errors;
}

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

void RunFor(std::chrono::milliseconds duration) {
  RunUntil([] { return false; }, duration);
}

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

PtyPair::~PtyPair() {
  unsetenv(("VIDAVA_COM" + std::to_string(comNumber_)).c_str());
  if (master_ >= 0) close(master_);
  close(slave_);
}

void PtyPair::HangUp() {
  close(master_);
  master_ = -1;
}

void PtyPair::Send(const std::string& text) const {
  if (write(master_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("pty write failed");
  }
}

std::string PtyPair::Receive(std::chrono::milliseconds timeout, size_t expected) const {
  std::string received;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (received.size() < expected) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    if (left.count() <= 0) break;
    pollfd fd{master_, POLLIN, 0};
    if (poll(&fd, 1, static_cast<int>(left.count())) <= 0) break;
    char buffer[4096];
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    received.append(buffer, static_cast<size_t>(n));
  }
  return received;
}

}  // namespace vidava::testing
