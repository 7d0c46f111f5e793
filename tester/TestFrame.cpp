#include "tester/TestFrame.h"

#include <algorithm>

#include "protocol/Frame.h"

namespace vidava {

namespace {

// Station, function, register and data, before the LRC.
constexpr size_t kComposedLength = 13;

}  // namespace

std::string PadHex(std::string_view text, size_t width) {
  if (!std::all_of(text.begin(), text.end(), IsHexDigit)) return {};
  std::string padded(width > text.size() ? width - text.size() : 0, '0');
  padded += text;
  return padded;
}

std::optional<std::string> BuildTestFrame(std::string_view address, int commandIndex,
                                          std::string_view registerAddress, std::string_view data) {
  if (address.empty() || commandIndex < 0 || registerAddress.empty() || data.empty())
    return std::nullopt;
  std::string frame = ":" + PadHex(address, 2) + HexByte((commandIndex + 1) * 3) +
                      PadHex(registerAddress, 4) + PadHex(data, 4);
  // A field that is not hex pads to nothing and leaves the frame short.
  if (frame.size() != kComposedLength) return std::nullopt;
  return frame + FrameLRC(frame);
}

}  // namespace vidava
