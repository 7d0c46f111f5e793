/*
 * Maps COMn numbers to devices and reports on them. NumberedDevices scans /dev for each name
 * group, and PresentSerialDevices joins the groups in COM order. A VIDAVA_COM<n> environment
 * variable, when set and non-empty, takes the place of the n-th entry. LocateComPort resolves a
 * number without touching the device, ProbeComPort then probes it, and DescribeComPort runs both
 * in order.
 */
#include "serial/PortMap.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <utility>

#include "serial/NetworkSerialDevice.h"
#include "serial/SerialDevice.h"
#include "serial/SystemError.h"
#include "serial/UsbLatency.h"

namespace vidava {
namespace {

// Devices /dev/<prefix><number>, in numeric order (ttyS10 after ttyS9).
std::vector<std::string> NumberedDevices(const std::string& prefix) {
  std::vector<std::pair<unsigned long, std::string>> found;
  std::error_code ec;
  // When /dev cannot be read, ec is set and the loop yields nothing, so the list is empty.
  for (const auto& entry : std::filesystem::directory_iterator("/dev", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
    const std::string digits = name.substr(prefix.size());
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
      continue;
    // Nine digits stay below 10^9, which fits an unsigned long, so stoul cannot throw out of
    // range.
    if (digits.size() > 9) continue;  // no real device has such a number
    found.emplace_back(std::stoul(digits), entry.path().string());
  }
  // Pairs sort by number first; only equal numbers, such as ttyS01 and ttyS1, fall back to the
  // path.
  std::sort(found.begin(), found.end());
  std::vector<std::string> paths;
  for (auto& [number, path] : found) paths.push_back(std::move(path));
  return paths;
}

constexpr int kLastCandidatePort = 50;

// Whether the device can be used, or is held by another program: worth offering.
bool Offerable(const std::string& device) {
  if (IsNetworkAddress(device)) return NetworkPortProblem(device).empty();
  const int err = ProbeSerialDevice(device);
  // A port held by another program still counts, so it can be offered and its holder closed.
  return err == 0 || SystemError(err, device).kind() == SerialError::Kind::InUse;
}

std::string EnvironmentDevice(int comNumber) {
  const std::string variable = "VIDAVA_COM" + std::to_string(comNumber);
  const char* mapped = std::getenv(variable.c_str());
  return mapped != nullptr ? mapped : "";
}

std::string MappedDevice(int comNumber, const std::vector<std::string>& present) {
  if (comNumber < 1) return "";
  if (std::string device = EnvironmentDevice(comNumber); !device.empty()) return device;
  // COM numbers count from 1. With present {ttyUSB0, ttyS0}, COM2 is ttyS0 and COM3 is "".
  return static_cast<size_t>(comNumber) <= present.size() ? present[comNumber - 1] : "";
}

}  // namespace

std::vector<std::string> PresentSerialDevices() {
  std::vector<std::string> devices = NumberedDevices("ttyUSB");
  for (auto& path : NumberedDevices("ttyACM")) devices.push_back(std::move(path));
  for (auto& path : NumberedDevices("ttyS")) {
    if (HasRealUart(path)) devices.push_back(std::move(path));
  }
  return devices;
}

std::string ComDevice(int comNumber) {
  if (comNumber < 1) return "";
  // Returning here skips the /dev scan whenever the environment already names the device.
  if (std::string device = EnvironmentDevice(comNumber); !device.empty()) return device;
  return MappedDevice(comNumber, PresentSerialDevices());
}

std::vector<std::string> ByIdNames(const std::string& path, const std::string& byIdDir) {
  std::error_code ec;
  const std::filesystem::path target = std::filesystem::canonical(path, ec);
  // A path that cannot be resolved, for example a missing device, has no other names.
  if (ec) return {};
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(byIdDir, ec)) {
    std::error_code entryEc;
    // The path itself is left out when it lies in byIdDir, so only other names are listed.
    if (entry.path() == path) continue;
    // Entries whose link cannot be resolved are skipped.
    if (std::filesystem::canonical(entry.path(), entryEc) == target && !entryEc)
      names.push_back(entry.path().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

ComPortInfo LocateComPort(int comNumber, const std::string& byIdDir) {
  ComPortInfo info;
  info.device = ComDevice(comNumber);
  // A network address is not looked for on disk; only a missing host or port is reported.
  if (IsNetworkAddress(info.device)) {
    if (!NetworkAddressProblem(info.device).empty()) info.problem = "no port number";
    return info;
  }
  std::error_code ec;
  // An error while checking existence counts as no device.
  if (info.device.empty() || !std::filesystem::exists(info.device, ec)) {
    info.problem = "no device";
    return info;
  }
  info.byIdNames = ByIdNames(info.device, byIdDir);
  info.latency = LatencyNote(info.device);
  return info;
}

ComPortInfo DescribeComPort(int comNumber, const std::string& byIdDir) {
  return ProbeComPort(LocateComPort(comNumber, byIdDir));
}

ComPortInfo ProbeComPort(ComPortInfo info) {
  // A port that failed to locate is returned as it is, with nothing opened.
  if (!info.problem.empty()) return info;
  if (IsNetworkAddress(info.device)) {
    info.problem = NetworkPortProblem(info.device);
    // answers is set only for network ports; a device path leaves it false.
    info.answers = info.problem.empty();
  } else {
    info.problem = DeviceProblem(ProbeSerialDevice(info.device), info.device);
  }
  return info;
}

std::vector<int> PortCandidates() {
  const std::vector<std::string> present = PresentSerialDevices();
  std::vector<int> candidates;
  for (int number = 1; number <= kLastCandidatePort; ++number) {
    const std::string device = MappedDevice(number, present);
    // Each mapped number is probed in turn, so a slow network port delays the whole list.
    if (!device.empty() && Offerable(device)) candidates.push_back(number);
  }
  return candidates;
}

}  // namespace vidava
