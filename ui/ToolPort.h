#pragma once

#include <cstdint>

class QWidget;

namespace vidava {

class ISerialLink;
struct LineChoice;

// The opening sequence every tool runs when it starts: configure the link from the settings,
// open it, create the reply timer (inactive). On any failure the link is closed again and
// "COM port did not exist" / "Warning" is shown. Returns true when the port is open.
bool OpenToolPort(ISerialLink& link, const LineChoice& choice, uint16_t timeoutTicks,
                  uint16_t& timeoutTrigger, QWidget* parent);

}  // namespace vidava
