#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

// Device servers that tests and benchmarks play: only ever on the loopback address.
namespace vidava::testing {

// A socket listening on 127.0.0.1 at a port the system chose, which goes to port; -1 on failure.
inline int ListenOnLoopback(int& port) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  if (fd < 0 || bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
      listen(fd, 4) != 0 || getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
    if (fd >= 0) close(fd);
    return -1;
  }
  port = ntohs(address.sin_port);
  return fd;
}

// A loopback port whose listener takes no more connections and refuses none: its queue is full,
// so a connection attempt waits unanswered, as one to a device server that is switched off.
class SilentPort {
 public:
  SilentPort() {
    listener_ = ListenOnLoopback(port_);
    if (listener_ < 0 || listen(listener_, 0) != 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port_));
    for (int& filler : fillers_) {
      filler = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
      connect(filler, reinterpret_cast<sockaddr*>(&address), sizeof address);
    }
  }
  ~SilentPort() {
    for (const int fd : fillers_) {
      if (fd >= 0) close(fd);
    }
    if (listener_ >= 0) close(listener_);
  }
  SilentPort(const SilentPort&) = delete;
  SilentPort& operator=(const SilentPort&) = delete;

  int port() const { return port_; }

 private:
  int listener_ = -1;
  int port_ = 0;
  int fillers_[4] = {-1, -1, -1, -1};
};

}  // namespace vidava::testing
