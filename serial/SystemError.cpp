#include "serial/SystemError.h"

#include <grp.h>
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

// Serial devices are normally group-writable; joining the owning group is the usual remedy.
std::string OwningGroup(const std::string& device) {
  struct stat st {};
  if (stat(device.c_str(), &st) != 0) return "dialout";
  const group* owner = getgrgid(st.st_gid);
  return owner != nullptr ? owner->gr_name : std::to_string(st.st_gid);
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
    return {kind, "No permission to open " + device + " (join group " + OwningGroup(device) + ")"};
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
  if (IsPermission(err)) return "no permission (join group " + OwningGroup(device) + ")";
  if (err == ENOTTY) return "not a serial port";
  return std::strerror(err);
}

}  // namespace vidava
