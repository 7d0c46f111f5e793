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
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <thread>
#include <vector>

#include "serial/SystemError.h"
#include "serial/TelnetCodec.h"
#include "serial/WakeableWait.h"

namespace vidava {
namespace {

using namespace std::chrono_literals;

// An opening takes at most this long, the name's lookup and every address of it included.
constexpr auto kOpenLimit = 3s;
constexpr size_t kMostAddresses = 16;
// Telnet bytes the device server has not taken yet. The line's frames are short and each
// waits for its reply, so more means a server that reads nothing of what it is sent.
constexpr size_t kMostWaiting = 16 * 1024;
constexpr const char* kRawScheme = "tcp://";
constexpr const char* kTelnetScheme = "rfc2217://";

using Clock = std::chrono::steady_clock;

// Why an address could not be reached.
struct Unreached {
  enum class Why { MissingPart, UnknownName, SlowLookup, Refused, NoAnswer, System } why;
  int err = 0;  // System: the system's error number; UnknownName: getaddrinfo's code
};

// One name lookup, on a thread of its own: a name server that does not answer holds the
// caller up only until its deadline. The thread owns the result with the caller, so a caller
// that gave up leaves it to be freed when the lookup ends.
struct Lookup {
  std::mutex mutex;
  std::condition_variable finished;
  bool done = false;
  int status = 0;
  addrinfo* found = nullptr;

  ~Lookup() {
    if (found != nullptr) freeaddrinfo(found);
  }
};

std::shared_ptr<Lookup> LookUp(const NetworkAddress& address, Clock::time_point deadline) {
  auto lookup = std::make_shared<Lookup>();
  std::thread([lookup, host = address.host, port = address.port] {
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const int status = getaddrinfo(host.c_str(), port.c_str(), &hints, &found);
    std::lock_guard lock(lookup->mutex);
    lookup->status = status;
    lookup->found = found;
    lookup->done = true;
    lookup->finished.notify_all();
  }).detach();
  std::unique_lock lock(lookup->mutex);
  lookup->finished.wait_until(lock, deadline, [&] { return lookup->done; });
  return lookup;
}

// Connects to every address at once and keeps the first that answers, so that an address
// that does not answer costs no more time than the deadline. -1 with unreached set when none.
int ConnectAny(const addrinfo* addresses, Clock::time_point deadline, Unreached& unreached) {
  std::vector<pollfd> trying;
  const auto give_up = [&trying] {
    for (const pollfd& p : trying) ::close(p.fd);
  };
  unreached = {Unreached::Why::Refused, ECONNREFUSED};
  size_t count = 0;
  for (const addrinfo* a = addresses; a != nullptr && count < kMostAddresses; a = a->ai_next) {
    ++count;
    const int fd =
        socket(a->ai_family, a->ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, a->ai_protocol);
    if (fd < 0) {
      unreached = {Unreached::Why::System, errno};
      continue;
    }
    if (connect(fd, a->ai_addr, a->ai_addrlen) == 0) {
      give_up();
      return fd;
    }
    if (errno == EINPROGRESS) {
      trying.push_back({fd, POLLOUT, 0});
      continue;
    }
    unreached = errno == ECONNREFUSED ? Unreached{Unreached::Why::Refused, errno}
                                      : Unreached{Unreached::Why::System, errno};
    ::close(fd);
  }
  while (!trying.empty()) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
    if (left.count() <= 0) {
      unreached = {Unreached::Why::NoAnswer, ETIMEDOUT};
      break;
    }
    const int n = poll(trying.data(), trying.size(), static_cast<int>(left.count()));
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      unreached = {Unreached::Why::System, errno};
      break;
    }
    for (size_t i = trying.size(); i-- > 0;) {
      if (trying[i].revents == 0) continue;
      int result = 0;
      socklen_t length = sizeof result;
      if (getsockopt(trying[i].fd, SOL_SOCKET, SO_ERROR, &result, &length) != 0) result = errno;
      const int fd = trying[i].fd;
      trying.erase(trying.begin() + static_cast<std::ptrdiff_t>(i));
      if (result == 0) {
        give_up();
        return fd;
      }
      ::close(fd);
      unreached = result == ECONNREFUSED ? Unreached{Unreached::Why::Refused, result}
                                         : Unreached{Unreached::Why::System, result};
    }
  }
  give_up();
  return -1;
}

// A connected, non-blocking socket to the address within limit, or -1 with unreached set.
int Connect(const NetworkAddress& address, Clock::duration limit, Unreached& unreached) {
  if (address.host.empty() || address.port.empty()) {
    unreached = {Unreached::Why::MissingPart, 0};
    return -1;
  }
  const auto deadline = Clock::now() + limit;
  const std::shared_ptr<Lookup> lookup = LookUp(address, deadline);
  std::lock_guard lock(lookup->mutex);
  if (!lookup->done) {
    unreached = {Unreached::Why::SlowLookup, 0};
    return -1;
  }
  if (lookup->status == EAI_SYSTEM) {
    unreached = {Unreached::Why::System, errno};
    return -1;
  }
  if (lookup->status != 0) {
    unreached = {Unreached::Why::UnknownName, lookup->status};
    return -1;
  }
  return ConnectAny(lookup->found, deadline, unreached);
}

// "tcp://plantbox:4001: the name plantbox cannot be looked up (...)", for the error box and
// vidava-record.
std::string UnreachedText(const std::string& name, const NetworkAddress& address,
                          const Unreached& unreached) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(kOpenLimit).count();
  switch (unreached.why) {
    case Unreached::Why::MissingPart:
      return name + " needs a host and a port: tcp://HOST:PORT or rfc2217://HOST:PORT";
    case Unreached::Why::UnknownName:
      return name + ": the name " + address.host + " cannot be looked up (" +
             gai_strerror(unreached.err) + ")";
    case Unreached::Why::SlowLookup:
      return name + ": looking up the name " + address.host + " took longer than " +
             std::to_string(seconds) + " s";
    case Unreached::Why::Refused:
      return name + ": nothing accepts connections there (connection refused)";
    case Unreached::Why::NoAnswer:
      return name + " does not answer (no connection within " + std::to_string(seconds) + " s)";
    case Unreached::Why::System:
      break;
  }
  return name + ": " + std::strerror(unreached.err);
}

// The same in a few words for a tool tip.
std::string UnreachedProblem(const Unreached& unreached) {
  switch (unreached.why) {
    case Unreached::Why::MissingPart:
      return "no port number";
    case Unreached::Why::UnknownName:
    case Unreached::Why::SlowLookup:
      return "unknown name";
    default:
      return "does not answer";
  }
}

class NetworkSerialDevice : public SerialDevice {
 public:
  ~NetworkSerialDevice() override { Close(); }

  void Open(const std::string& path) override {
    Close();
    const std::optional<NetworkAddress> address = ParseNetworkAddress(path);
    if (!address) throw SerialError(SerialError::Kind::BadPort, path + " is no network port");
    Unreached unreached{};
    const int fd = Connect(*address, kOpenLimit, unreached);
    if (fd < 0) {
      throw SerialError(SerialError::Kind::BadPort, UnreachedText(path, *address, unreached));
    }
    // Frames are short and each waits for its reply: send every one at once.
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    std::lock_guard lock(mutex_);
    fd_ = fd;
    name_ = path;
    telnet_ = address->telnet;
    receiver_ = telnet::Receiver();
    pending_.clear();
    gone_.clear();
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
    if (!gone_.empty()) throw SerialError(SerialError::Kind::System, gone_);
    const ssize_t n = recv(fd_, buffer, size, MSG_DONTWAIT);
    if (n == 0) {
      throw SerialError(SerialError::Kind::System,
                        name_ + ": the device server closed the connection");
    }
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
    if (!gone_.empty()) throw SerialError(SerialError::Kind::System, gone_);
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
    bool gone = false;
    {
      std::lock_guard lock(mutex_);
      gone = !gone_.empty();
      waiting = !gone && !pending_.empty();
    }
    // A connection dropped for its reason tells whoever watches it, once; then only a wake-up
    // or the deadline ends a wait.
    if (gone) {
      if (watchInput || watchOutput) return {.hungUp = true};
      return wait_.Wait(-1, false, false, deadline);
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
      Drop(errno == EPIPE || errno == ECONNRESET ? "the device server closed the connection"
                                                 : std::strerror(errno));
    } else {
      pending_.erase(0, static_cast<size_t>(n));
    }
    return pending_.empty();
  }

  // With the lock held: sends bytes in order behind anything still waiting. A server that
  // lets them pile up (answering its own requests without reading ours) is dropped.
  void Send(const std::string& bytes) {
    if (!gone_.empty()) return;
    pending_ += bytes;
    Flush();
    if (pending_.size() > kMostWaiting) {
      Drop("the device server reads nothing of what is sent to it");
    } else if (!pending_.empty()) {
      wait_.Wake();  // the worker then waits for room in the socket
    }
  }

  // With the lock held: the connection counts as hung up from now on, for the given reason.
  void Drop(const std::string& why) {
    if (gone_.empty()) gone_ = name_ + ": " + why;
    pending_.clear();
    pending_.shrink_to_fit();
    wait_.Wake();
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
  std::string gone_;     // why the connection counts as hung up; "" while it works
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

std::string NetworkAddressProblem(const std::string& name) {
  const std::optional<NetworkAddress> address = ParseNetworkAddress(name);
  if (!address || (!address->host.empty() && !address->port.empty())) return "";
  return UnreachedText(name, *address, {Unreached::Why::MissingPart, 0});
}

std::string NetworkPortProblem(const std::string& name) {
  const std::optional<NetworkAddress> address = ParseNetworkAddress(name);
  if (!address) return "no device";
  Unreached unreached{};
  const int fd = Connect(*address, kOpenLimit, unreached);
  if (fd < 0) return UnreachedProblem(unreached);
  ::close(fd);
  return "";
}

}  // namespace vidava
