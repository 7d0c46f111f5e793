#include "tester/TestFrame.h"

#include <algorithm>

#include "protocol/Frame.h"

namespace vidava::tester {

namespace {

constexpr size_t kAddressWidth = 2;
constexpr size_t kRegisterWidth = 4;
constexpr size_t kDataWidth = 4;
constexpr int kCommandCount = 2;  // READ, WRITE

// One field at exactly its width, or nothing for an empty field. Each field is checked on its
// own: a field that is too long must not make up for one that padded to nothing.
std::optional<std::string> HexField(std::string_view text, size_t width) {
  if (text.empty()) return std::nullopt;
  std::string field = PadHex(text, width);
  if (field.size() != width) return std::nullopt;
  return field;
}

}  // namespace

std::string PadHex(std::string_view text, size_t width) {
  if (!std::all_of(text.begin(), text.end(), IsHexDigit)) return {};
  std::string padded(width > text.size() ? width - text.size() : 0, '0');
  padded += text;
  return padded;
}

std::optional<std::string> BuildTestFrame(std::string_view address, int commandIndex,
                                          std::string_view registerAddress, std::string_view data) {
  if (commandIndex < 0 || commandIndex >= kCommandCount) return std::nullopt;
  const auto station = HexField(address, kAddressWidth);
  const auto reg = HexField(registerAddress, kRegisterWidth);
  const auto value = HexField(data, kDataWidth);
  if (!station || !reg || !value) return std::nullopt;
  const std::string frame = ":" + *station + HexByte((commandIndex + 1) * 3) + *reg + *value;
  return frame + FrameLRC(frame);
}

}  // namespace vidava::tester
