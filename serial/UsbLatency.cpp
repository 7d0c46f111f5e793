/*
 * Reads a USB serial adapter's latency timer from its sysfs entry and turns it into a tool-tip
 * line. Both functions derive the path the same way, so the warning's command names the file that
 * was read.
 */
#include "serial/UsbLatency.h"

#include <charconv>
#include <filesystem>
#include <fstream>

namespace vidava {

namespace {

std::string TimerFile(const std::string& device, const std::string& usbSerialDir) {
  std::error_code ec;
  // Follows links so the real tty's name picks the sysfs entry; on error the given path's own last
  // component is used.
  const std::filesystem::path real = std::filesystem::weakly_canonical(device, ec);
  const std::string name = (ec ? std::filesystem::path(device) : real).filename().string();
  return (std::filesystem::path(usbSerialDir) / name / "latency_timer").string();
}

}  // namespace

std::optional<int> AdapterLatencyTimer(const std::string& device, const std::string& usbSerialDir) {
  std::ifstream file(TimerFile(device, usbSerialDir));
  std::string text;
  if (!file || !std::getline(file, text)) return std::nullopt;
  int ms = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), ms);
  // Rejects text without leading digits and negative values; anything after the digits is ignored.
  if (ec != std::errc() || end == text.data() || ms < 0) return std::nullopt;
  return ms;
}

std::string LatencyNote(const std::string& device, const std::string& usbSerialDir) {
  const std::optional<int> ms = AdapterLatencyTimer(device, usbSerialDir);
  if (!ms) return "";
  const std::string note = "latency timer " + std::to_string(*ms) + " ms";
  // At 1 ms or less there is nothing to lower, so no command is added.
  if (*ms <= 1) return note;
  return note + ": each reply waits up to " + std::to_string(*ms) +
         " ms; it was not lowered to 1 ms. To lower it:\necho 1 | sudo tee " +
         TimerFile(device, usbSerialDir);
}

}  // namespace vidava
