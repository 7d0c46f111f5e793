#pragma once

#include <optional>
#include <string_view>

// Sorting what came back for one identification read.
namespace vidava::scan {

enum class Answer { Silent, Word, Unreadable };

struct Classified {
  Answer answer = Answer::Silent;
  int word = 0;  // the register word when answer is Word
};

// A complete line (ending in a line feed) as the answer to a one-word read of address: the
// word when it is a good read reply from that address, else unreadable (noise, a wrong
// checksum, an exception, another station's reply).
Classified ClassifyLine(std::string_view line, int address);
// What the time-out leaves: silent when nothing came at all, else unreadable.
Classified ClassifyTimeout(std::string_view received);

}  // namespace vidava::scan
