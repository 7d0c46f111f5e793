/*
 * Opens a serial device without blocking and in raw mode, so the terminal does not echo or alter
 * CR LF framing, then talks to it in lines. Send writes a whole frame or throws. ReadLine gathers
 * bytes up to a line feed or a deadline. Exchange sends a frame and then reads one line.
 */
#include "PtyClient.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <stdexcept>

namespace vidava::sim::test {

PtyClient::PtyClient(const std::string& device) {
  fd_ = open(device.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK);
  if (fd_ < 0) throw std::runtime_error("cannot open " + device);
  termios tio{};
  tcgetattr(fd_, &tio);
  cfmakeraw(&tio);
  tcsetattr(fd_, TCSANOW, &tio);
}

PtyClient::~PtyClient() {
  close(fd_);
}

void PtyClient::Send(std::string_view text) {
  if (write(fd_, text.data(), text.size()) != static_cast<ssize_t>(text.size())) {
    throw std::runtime_error("short write to the line");
  }
}

std::string PtyClient::ReadLine(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  std::string text;
  while (text.empty() || text.back() != '\n') {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    pollfd p{fd_, POLLIN, 0};
    // The time left is recomputed on each round, so partial arrivals all share one deadline. Bytes
    // already read are returned even when the deadline cuts a line short.
    if (left.count() <= 0 || poll(&p, 1, static_cast<int>(left.count())) <= 0) break;
    char c;
    while (read(fd_, &c, 1) == 1) {
      text += c;
      if (c == '\n') break;
    }
  }
  return text;
}

std::string PtyClient::Exchange(std::string_view frame, std::chrono::milliseconds timeout) {
  Send(frame);
  return ReadLine(timeout);
}

}  // namespace vidava::sim::test
