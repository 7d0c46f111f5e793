#pragma once

#include <cstdint>

namespace vidava {

class ISerialLink;
class LineExchange;
struct LineChoice;

// The opening sequence every tool runs when it starts, without a window: configure the link
// from the settings, open it, and let the tool's exchange make its time-out timer. Throws the
// link's SerialError, the link closed again.
void OpenLink(ISerialLink& link, const LineChoice& choice, LineExchange& exchange);

}  // namespace vidava
