#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace vidava {

class ISerialLink;
struct LineChoice;

// The opening sequence every tool runs when it starts, without a window: configure the link
// from the settings, open it, create the reply timer (inactive). Throws the link's
// SerialError, the link closed again.
void OpenLink(ISerialLink& link, const LineChoice& choice, uint16_t timeoutTicks,
              uint16_t& timeoutTrigger);

// Reads the count characters of a characters-available event into buffer (which keeps at most
// MaxReplyChars: noise without a line feed must not grow it without end) and last. Returns
// true when the batch ends a line. A link that holds fewer characters than announced leaves
// the rest for the next event.
inline constexpr size_t MaxReplyChars = 1024;
bool ReceiveReplyChars(ISerialLink& link, uint16_t count, std::string& buffer, char& last);

}  // namespace vidava
