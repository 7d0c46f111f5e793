#pragma once

#include <string>

#include "serial/ISerialLink.h"

namespace vidava {

// The link's error for a failed system call on device; err is the system's error number.
SerialError SystemError(int err, const std::string& device);

// Why device cannot be used, in a few words for a tool tip ("in use"); "" when err is 0.
std::string DeviceProblem(int err, const std::string& device);

}  // namespace vidava
