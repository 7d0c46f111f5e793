#pragma once

#include <cstdint>

namespace vidava {

class ISerialLink;
struct LineChoice;

// The opening sequence every tool runs when it starts, without a window: configure the link
// from the settings, open it, create the reply timer (inactive). Throws the link's
// SerialError, the link closed again.
void OpenLink(ISerialLink& link, const LineChoice& choice, uint16_t timeoutTicks,
              uint16_t& timeoutTrigger);

}  // namespace vidava
