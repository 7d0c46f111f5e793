// The serial device over POSIX termios. Pseudo-terminals stand in for ports in the simulator
// and the tests; they carry bytes without framing and refuse a character format.
#include <fcntl.h>
#include <linux/serial.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <fstream>
#include <utility>

#include "serial/LowLatency.h"
#include "serial/SerialDevice.h"
#include "serial/SystemError.h"

namespace vidava {
namespace {

constexpr unsigned kPtySlaveFirstMajor = 136;  // Unix98 pty slaves use majors 136..143
constexpr unsigned kPtySlaveLastMajor = 143;

speed_t SpeedOf(int baud) {
  static constexpr std::pair<int, speed_t> kSpeeds[] = {
      {300, B300},   {600, B600},     {1200, B1200},   {2400, B2400},   {4800, B4800},
      {9600, B9600}, {19200, B19200}, {38400, B38400}, {57600, B57600}, {115200, B115200},
  };
  for (const auto& [value, speed] : kSpeeds) {
    if (value == baud) return speed;
  }
  throw SerialError(SerialError::Kind::System, "Unsupported baud rate " + std::to_string(baud));
}

tcflag_t CharacterFormat(const LineFormat& format) {
  tcflag_t flags = format.dataBits == 5   ? CS5
                   : format.dataBits == 6 ? CS6
                   : format.dataBits == 7 ? CS7
                                          : CS8;
  switch (format.parity) {
    case TParity::pNone:
      break;
    case TParity::pOdd:
      flags |= PARENB | PARODD;
      break;
    case TParity::pEven:
      flags |= PARENB;
      break;
    case TParity::pMark:
      flags |= PARENB | PARODD | CMSPAR;
      break;
    case TParity::pSpace:
      flags |= PARENB | CMSPAR;
      break;
  }
  if (format.stopBits == 2) flags |= CSTOPB;
  return flags;
}

// The input checks that go with a character format: a character with a parity error reads as
// NUL rather than as a valid character, and a 7-bit line never passes an eighth bit. A pty
// keeps these though it refuses the format, which lets the simulator see the line's framing.
tcflag_t InputChecks(const LineFormat& format) {
  return (format.parity != TParity::pNone ? INPCK : 0) | (format.dataBits == 7 ? ISTRIP : 0);
}

constexpr tcflag_t kFormatMask = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;

bool IsPseudoTerminal(int fd) {
  struct stat st {};
  if (fstat(fd, &st) != 0 || !S_ISCHR(st.st_mode)) return false;
  const unsigned majorNumber = major(st.st_rdev);
  return majorNumber >= kPtySlaveFirstMajor && majorNumber <= kPtySlaveLastMajor;
}

// Opens path without blocking on carrier and locks it against other programs (flock is
// honoured between processes; TIOCEXCL, set by the caller, also keeps out plain opens).
int OpenLocked(const std::string& path, int& err) {
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    return -1;
  }
  termios probe{};
  if (flock(fd, LOCK_EX | LOCK_NB) != 0 || tcgetattr(fd, &probe) != 0) {
    err = errno;
    ::close(fd);
    return -1;
  }
  err = 0;
  return fd;
}

class PosixSerialDevice : public SerialDevice {
 public:
  explicit PosixSerialDevice(SerialInfoCalls calls) : calls_(std::move(calls)) {}
  ~PosixSerialDevice() override { Close(); }

  void Open(const std::string& path) override {
    Close();
    int err = 0;
    const int fd = OpenLocked(path, err);
    if (fd < 0) throw SystemError(err, path);
    if (ioctl(fd, TIOCEXCL) != 0) {
      err = errno;
      ::close(fd);
      throw SystemError(err, path);
    }
    fd_ = fd;
    path_ = path;
    isPty_ = IsPseudoTerminal(fd);
    RequestLowLatency(fd, calls_);  // a driver that refuses delivers as before
  }

  void Configure(const LineFormat& format) override {
    termios tio{};
    if (tcgetattr(fd_, &tio) != 0) Fail();
    cfmakeraw(&tio);
    tio.c_cflag |= CLOCAL | CREAD;
    tio.c_cflag &= ~CRTSCTS;
    tio.c_iflag &= ~(IXON | IXOFF | IXANY);
    tio.c_iflag = (tio.c_iflag & ~(INPCK | ISTRIP)) | InputChecks(format);
    tio.c_cc[VMIN] = 0;
    tio.c_cc[VTIME] = 0;
    const speed_t speed = SpeedOf(format.baud);
    cfsetispeed(&tio, speed);
    cfsetospeed(&tio, speed);
    Apply(tio, false);

    // Applied on its own so that a pty's refusal leaves the speed and raw mode in place.
    tio.c_cflag = (tio.c_cflag & ~kFormatMask) | CharacterFormat(format);
    Apply(tio, isPty_);
  }

  void RaiseModemLines() override {
    int lines = TIOCM_DTR | TIOCM_RTS;
    if (ioctl(fd_, TIOCMBIS, &lines) == 0) return;
    if (isPty_ && (errno == ENOTTY || errno == EINVAL)) return;  // ptys have no modem lines
    Fail();
  }

  size_t Read(char* buffer, size_t size) override {
    const ssize_t n = ::read(fd_, buffer, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EAGAIN || errno == EINTR) return 0;
    Fail();
  }

  size_t Write(const char* data, size_t size) override {
    const ssize_t n = ::write(fd_, data, size);
    if (n >= 0) return static_cast<size_t>(n);
    if (errno == EAGAIN || errno == EINTR) return 0;
    Fail();
  }

  void Purge(Direction direction) override {
    if (fd_ >= 0) tcflush(fd_, direction == Direction::In ? TCIFLUSH : TCOFLUSH);
  }

  void Close() override {
    if (fd_ < 0) return;
    // The flag belongs to the tty, not to this descriptor: while the other side of a pty (or
    // anyone) keeps it open, it would lock out the user's next opening.
    ioctl(fd_, TIOCNXCL);
    ::close(fd_);  // also drops the flock
    fd_ = -1;
  }

  Readiness Wait(bool watchInput, bool watchOutput, Deadline deadline) override {
    return wait_.Wait(fd_, watchInput, watchOutput, deadline);
  }

  void Wake() override { wait_.Wake(); }

 private:
  [[noreturn]] void Fail() const { throw SystemError(errno, path_); }

  // A setting the driver accepts only in part is as much a failure as one it refuses.
  // refusalAllowed: a plain refusal (EINVAL) is accepted and leaves the line as it was.
  void Apply(const termios& wanted, bool refusalAllowed) {
    termios actual{};
    if (tcsetattr(fd_, TCSANOW, &wanted) == 0 && tcgetattr(fd_, &actual) == 0) {
      if ((actual.c_cflag & kFormatMask) == (wanted.c_cflag & kFormatMask) &&
          cfgetospeed(&actual) == cfgetospeed(&wanted)) {
        return;
      }
      errno = EINVAL;
    }
    if (refusalAllowed && errno == EINVAL) return;
    Fail();
  }

  SerialInfoCalls calls_;
  int fd_ = -1;
  std::string path_;
  bool isPty_ = false;
  WakeableWait wait_;
};

}  // namespace

std::unique_ptr<SerialDevice> MakeSerialDevice() {
  return MakeSerialDevice(SystemSerialInfoCalls());
}

std::unique_ptr<SerialDevice> MakeSerialDevice(const SerialInfoCalls& calls) {
  return std::make_unique<PosixSerialDevice>(calls);
}

int ProbeSerialDevice(const std::string& path) {
  int err = 0;
  const int fd = OpenLocked(path, err);
  if (fd >= 0) ::close(fd);
  return err;
}

bool HasRealUart(const std::string& path, const std::string& ttyClassDir) {
  // The driver publishes the port type to everyone; opening the device would depend on the
  // user's permissions and on other programs holding the port.
  const std::string name = path.substr(path.find_last_of('/') + 1);
  if (std::ifstream published(ttyClassDir + "/" + name + "/type"); published) {
    int type = PORT_UNKNOWN;
    return published >> type && type != PORT_UNKNOWN;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return false;
  serial_struct info{};
  const bool real = ioctl(fd, TIOCGSERIAL, &info) == 0 && info.type != PORT_UNKNOWN;
  ::close(fd);
  return real;
}

}  // namespace vidava
