/*
 * Opens a pseudo-terminal pair and links a fixed path to its slave device. Pty puts the slave in
 * raw mode, makes the master non-blocking and closes both descriptors on destruction. DeviceLink
 * creates the symbolic link and removes it again on destruction.
 */
#include "sim/Pty.h"

#include <fcntl.h>
#include <pty.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace vidava::sim {

namespace {

// Reads errno at the time of the call, so callers must not run other system calls in between.
[[noreturn]] void Fail(const std::string& what) {
  throw std::system_error(errno, std::generic_category(), what);
}

}  // namespace

Pty::Pty() {
  char name[256] = {};
  if (openpty(&master_, &slave_, name, nullptr, nullptr) != 0) Fail("openpty");
  path_ = name;
  termios tio{};
  // No echo, no line editing, no CR/LF translation: the frames pass byte for byte.
  if (tcgetattr(slave_, &tio) == 0) {
    cfmakeraw(&tio);
    tcsetattr(slave_, TCSANOW, &tio);
  }
  const int flags = fcntl(master_, F_GETFL);
  if (flags < 0 || fcntl(master_, F_SETFL, flags | O_NONBLOCK) != 0) {
    // Saves errno across the two close calls so the exception reports the fcntl failure.
    const int saved = errno;
    close(master_);
    close(slave_);
    errno = saved;
    Fail("fcntl");
  }
}

Pty::~Pty() {
  close(master_);
  close(slave_);
}

DeviceLink::DeviceLink(const std::string& linkPath, const std::string& target) : path_(linkPath) {
  struct stat st {};
  // lstat examines the link itself, not its target, so an existing link is replaced rather than
  // followed.
  if (lstat(linkPath.c_str(), &st) == 0) {
    if (!S_ISLNK(st.st_mode)) {
      errno = EEXIST;
      Fail(linkPath);
    }
    unlink(linkPath.c_str());
  }
  if (symlink(target.c_str(), linkPath.c_str()) != 0) Fail(linkPath);
}

DeviceLink::~DeviceLink() {
  unlink(path_.c_str());
}

}  // namespace vidava::sim
