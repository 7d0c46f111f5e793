#pragma once

#include <optional>
#include <string>

#include "sim/LineSetting.h"

// The pseudo-terminal that stands in for the bus wire: the simulator holds the master side,
// the program opens the slave device like a serial port.
namespace vidava::sim {

class Pty {
 public:
  // Opens the pair with the slave in raw mode; throws std::system_error.
  Pty();
  ~Pty();
  Pty(const Pty&) = delete;
  Pty& operator=(const Pty&) = delete;

  int Master() const { return master_; }
  const std::string& DevicePath() const { return path_; }
  // The settings the program has opened the line with.
  std::optional<LineSetting> Setting() const { return ReadLineSetting(slave_); }

 private:
  int master_ = -1;
  // Held open so the line stays up while no program has the device open: otherwise the
  // master reports a hang-up on every poll between two openings.
  int slave_ = -1;
  std::string path_;
};

// A symbolic link to the device at a fixed path, removed again when destroyed.
class DeviceLink {
 public:
  // Replaces an existing link at linkPath, never a regular file; throws std::system_error.
  DeviceLink(const std::string& linkPath, const std::string& target);
  ~DeviceLink();
  DeviceLink(const DeviceLink&) = delete;
  DeviceLink& operator=(const DeviceLink&) = delete;

 private:
  std::string path_;
};

}  // namespace vidava::sim
