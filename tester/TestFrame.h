#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace vidava::tester {

// The text left-padded with "0" to width when it holds only 0-9 and A-F (a longer text is
// returned unchanged); otherwise the empty text.
std::string PadHex(std::string_view text, size_t width);

// The request a user composed in the tester: ":" + station + function + register + data and
// its LRC, 15 characters without CR LF. commandIndex 0 is READ (03), 1 is WRITE (06). Empty
// when no command is chosen (any other index), a field is empty, longer than its width or
// holds a character that is not hex.
std::optional<std::string> BuildTestFrame(std::string_view address, int commandIndex,
                                          std::string_view registerAddress, std::string_view data);

}  // namespace vidava::tester
