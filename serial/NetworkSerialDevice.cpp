// The serial device over a TCP connection: raw, or Telnet with the COM port control option.
#include "serial/NetworkSerialDevice.h"

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <mutex>

#include "serial/SystemError.h"
#include "serial/TelnetCodec.h"
#include "serial/WakeableWait.h"

namespace vidava {
namespace {

using namespace std::chrono_literals;

constexpr auto kConnectTimeout = 3s;
constexpr const char* kRawScheme = "tcp://";
constexpr const char* kTelnetScheme = "rfc2217://";

// A connected, non-blocking socket to the address, or -1 with err set. Waits at most timeout.
int Connect(const NetworkAddress& address, std::chrono::milliseconds timeout, int& err) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* found = nullptr;
  if (address.host.empty() || address.port.empty() ||
      getaddrinfo(address.host.c_str(), address.port.c_str(), &hints, &found) != 0) {
    err = EHOSTUNREACH;
    return -1;
  }
  err = ECONNREFUSED;
  int fd = -1;
  for (const addrinfo* a = found; a != nullptr && fd < 0; a = a->ai_next) {
    fd = socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      err = errno;
      continue;
    }
    int result = connect(fd, a->ai_addr, a->ai_addrlen) == 0 ? 0 : errno;
    if (result == EINPROGRESS) {
      pollfd p{fd, POLLOUT, 0};
      socklen_t length = sizeof result;
      if (poll(&p, 1, static_cast<int>(timeout.count())) <= 0) {
        result = ETIMEDOUT;
      } else if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) {
        result = errno;
      }
    }
    if (result != 0) {
      err = result;
      ::close(fd);
      fd = -1;
    }
  }
  freeaddrinfo(found);
  return fd;
}

class NetworkSerialDevice : public SerialDevice {
 public:
  ~NetworkSerialDevice() override { Close(); }

  void Open(const std::string& path) override {
    Close();
    const std::optional<NetworkAddress> address = ParseNetworkAddress(path);
    int err = EHOSTUNREACH;
    const int fd = address ? Connect(*address, kConnectTimeout, err) : -1;
    if (fd < 0) throw SerialError(SerialError::Kind::BadPort, path + " does not answer");
    // Frames are short and each waits for its reply: send every one at once.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard lock(mutex_);
    fd_ = fd;
    name_ = path;
    telnet_ = address->telnet;
    receiver_ = telnet::Receiver();
    pending_.clear();
    broken_ = false;
    if (telnet_) Send(receiver_.Greeting());
  }

  void Configure(const LineFormat& format) override {
    std::lock_guard lock(mutex_);
    if (telnet_) Send(telnet::LineSettings(format));
  }

  void RaiseModemLines() override {
    std::lock_guard lock(mutex_);
    if (telnet_) Send(telnet::RaiseModemLines());
  }

  size_t Read(char* buffer, size_t size) override {
    std::lock_guard lock(mutex_);
    const ssize_t n = recv(fd_, buffer, size, MSG_DONTWAIT);
    if (n == 0) throw SerialError(SerialError::Kind::System, name_ + " closed the connection");
    if (n < 0) {
      if (errno == EAGAIN || errno == EINTR) return 0;
      Fail();
    }
    if (!telnet_) return static_cast<size_t>(n);
    // The line's bytes are never more than what came in, so they fit where it came.
    std::string line;
    std::string reply;
    receiver_.Feed(buffer, static_cast<size_t>(n), line, reply);
    if (!reply.empty()) Send(reply);
    line.copy(buffer, line.size());
    return line.size();
  }

  size_t Write(const char* data, size_t size) override {
    std::lock_guard lock(mutex_);
    if (!telnet_) {
      const ssize_t n = SendNow(data, size);
      if (n < 0) Fail();
      return static_cast<size_t>(n);
    }
    // Escaped bytes are taken whole; what the socket does not take waits for it here.
    if (!Flush()) return 0;
    Send(telnet::Escape(data, size));
    if (broken_) Fail();
    return size;
  }

  void Purge(Direction direction) override {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    if (telnet_) Send(telnet::Purge(direction));
    if (direction == Direction::In) DropReceived();
  }

  void Close() override {
    std::lock_guard lock(mutex_);
    if (fd_ < 0) return;
    ::close(fd_);
    fd_ = -1;
  }

  Readiness Wait(bool watchInput, bool watchOutput, Deadline deadline) override {
    bool waiting = false;
    {
      std::lock_guard lock(mutex_);
      waiting = !pending_.empty();
    }
    Readiness ready = wait_.Wait(fd_, watchInput, watchOutput || waiting, deadline);
    if (ready.writable && waiting) {
      std::lock_guard lock(mutex_);
      Flush();
    }
    return ready;
  }

  void Wake() override { wait_.Wake(); }

 private:
  [[noreturn]] void Fail() const { throw SystemError(errno, name_); }

  // With the lock held. Sends what the socket takes now: 0 on a full socket, -1 (errno set)
  // when the connection is gone.
  ssize_t SendNow(const char* data, size_t size) {
    const ssize_t n = send(fd_, data, size, MSG_DONTWAIT | MSG_NOSIGNAL);
    if (n >= 0) return n;
    return errno == EAGAIN || errno == EINTR ? 0 : -1;
  }

  // With the lock held: true when nothing is left waiting. On a connection that is gone the
  // waiting bytes are dropped; reading then reports the hang-up.
  bool Flush() {
    const ssize_t n = SendNow(pending_.data(), pending_.size());
    if (n < 0) {
      broken_ = true;
      pending_.clear();
    } else {
      pending_.erase(0, static_cast<size_t>(n));
    }
    return pending_.empty();
  }

  // With the lock held: sends bytes in order behind anything still waiting.
  void Send(const std::string& bytes) {
    pending_ += bytes;
    Flush();
    if (!pending_.empty()) wait_.Wake();  // the worker then waits for room in the socket
  }

  // With the lock held: what has arrived so far is dropped, the Telnet commands in it kept.
  void DropReceived() {
    char buffer[1024];
    for (;;) {
      const ssize_t n = recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
      if (n <= 0) return;
      if (!telnet_) continue;
      std::string line;
      std::string reply;
      receiver_.Feed(buffer, static_cast<size_t>(n), line, reply);
      if (!reply.empty()) Send(reply);
    }
  }

  std::mutex mutex_;  // the UI thread writes and purges while the worker reads
  int fd_ = -1;
  std::string name_;
  bool telnet_ = false;
  telnet::Receiver receiver_;
  std::string pending_;  // bytes for the network the socket has not taken yet
  bool broken_ = false;  // a send failed: the connection is gone
  WakeableWait wait_;
};

}  // namespace

std::optional<NetworkAddress> ParseNetworkAddress(const std::string& name) {
  NetworkAddress address;
  std::string rest;
  if (name.rfind(kRawScheme, 0) == 0) {
    rest = name.substr(std::string(kRawScheme).size());
  } else if (name.rfind(kTelnetScheme, 0) == 0) {
    address.telnet = true;
    rest = name.substr(std::string(kTelnetScheme).size());
  } else {
    return std::nullopt;
  }
  const size_t colon = rest.rfind(':');
  if (colon == std::string::npos) {
    address.host = rest;
    return address;
  }
  address.host = rest.substr(0, colon);
  address.port = rest.substr(colon + 1);
  // An IPv6 address is written in brackets: rfc2217://[::1]:2000.
  if (address.host.size() >= 2 && address.host.front() == '[' && address.host.back() == ']')
    address.host = address.host.substr(1, address.host.size() - 2);
  return address;
}

bool IsNetworkAddress(const std::string& name) {
  return ParseNetworkAddress(name).has_value();
}

std::unique_ptr<SerialDevice> MakeNetworkSerialDevice() {
  return std::make_unique<NetworkSerialDevice>();
}

int ProbeNetworkPort(const std::string& name) {
  const std::optional<NetworkAddress> address = ParseNetworkAddress(name);
  int err = EHOSTUNREACH;
  const int fd = address ? Connect(*address, 1000ms, err) : -1;
  if (fd < 0) return err;
  ::close(fd);
  return 0;
}

}  // namespace vidava
