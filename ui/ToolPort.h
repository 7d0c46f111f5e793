#pragma once

#include <cstdint>

#include "ui/LinkOpening.h"

class QWidget;

namespace vidava {

class ISerialLink;
struct LineChoice;

// A window's opening of its tool's port: OpenLink, and on any failure "COM port did not
// exist" / "Warning". Returns true when the port is open.
bool OpenToolPort(ISerialLink& link, const LineChoice& choice, uint16_t timeoutTicks,
                  uint16_t& timeoutTrigger, QWidget* parent);

}  // namespace vidava
