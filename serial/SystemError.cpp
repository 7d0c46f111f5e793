#include "serial/SystemError.h"

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

namespace vidava {
namespace {

SerialError::Kind KindOf(int err) {
  switch (err) {
    case EBUSY:
    case EWOULDBLOCK:
      return SerialError::Kind::InUse;
    case ENOENT:
    case ENODEV:
    case ENXIO:
      return SerialError::Kind::BadPort;
    default:
      return SerialError::Kind::System;
  }
}

bool IsPermission(int err) {
  return err == EACCES || err == EPERM;
}

std::string GroupName(gid_t gid) {
  const group* found = getgrgid(gid);
  return found != nullptr ? found->gr_name : std::to_string(gid);
}

// Serial devices are normally group-writable; joining the owning group is the usual remedy.
// Only for a group that may read and write the device and that an ordinary user may join
// (not root's): a pseudo-terminal of another user or a device kept for root has no such group.
std::string JoinHint(const std::string& device) {
  struct stat st {};
  if (stat(device.c_str(), &st) != 0) return "";
  if (st.st_gid == 0 || (st.st_mode & (S_IRGRP | S_IWGRP)) != (S_IRGRP | S_IWGRP)) return "";
  return " (join group " + GroupName(st.st_gid) + ")";
}

// Where no group would help: whose the device is, so the user knows whom to ask.
std::string OwnerNote(const std::string& device) {
  struct stat st {};
  if (stat(device.c_str(), &st) != 0) return "";
  const passwd* user = getpwuid(st.st_uid);
  return " (owned by " + (user != nullptr ? user->pw_name : std::to_string(st.st_uid)) +
         ", group " + GroupName(st.st_gid) + ")";
}

}  // namespace

SerialError SystemError(int err, const std::string& device) {
  const SerialError::Kind kind = KindOf(err);
  switch (kind) {
    case SerialError::Kind::InUse:
      return {kind, device + " is in use by another program"};
    case SerialError::Kind::BadPort:
      return {kind, device + " does not exist"};
    default:
      break;
  }
  if (IsPermission(err)) {
    const std::string hint = JoinHint(device);
    return {kind, "No permission to open " + device + (hint.empty() ? OwnerNote(device) : hint)};
  }
  return {kind, device + ": " + std::strerror(err)};
}

std::string DeviceProblem(int err, const std::string& device) {
  if (err == 0) return "";
  switch (KindOf(err)) {
    case SerialError::Kind::InUse:
      return "in use";
    case SerialError::Kind::BadPort:
      return "no device";
    default:
      break;
  }
  if (IsPermission(err)) return "no permission" + JoinHint(device);
  if (err == ENOTTY) return "not a serial port";
  return std::strerror(err);
}

}  // namespace vidava
