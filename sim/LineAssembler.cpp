/*
 * Keeps one partial line and a flag; each Feed extends, restarts, completes or abandons it.
 */
#include "sim/LineAssembler.h"

namespace vidava::sim {

std::optional<std::string> LineAssembler::Feed(char c) {
  if (c == ':') {
    line_.assign(1, c);
    inLine_ = true;
    return std::nullopt;
  }
  if (!inLine_) return std::nullopt;
  line_ += c;
  if (c == '\n') {
    inLine_ = false;
    return std::move(line_);
  }
  // The LF test comes first, so a line whose LF is its 601st byte is still returned.
  if (line_.size() > MaxLine) {
    inLine_ = false;
    line_.clear();
  }
  return std::nullopt;
}

}  // namespace vidava::sim
