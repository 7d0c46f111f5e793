#pragma once

#include <cstdint>

#include "ui/LinkOpening.h"

class QWidget;

namespace vidava {

class ISerialLink;
class LineExchange;
struct LineChoice;

// A window's opening of its tool's port: OpenLink, and on any failure "COM port did not
// exist" / "Warning". Returns true when the port is open.
bool OpenToolPort(ISerialLink& link, const LineChoice& choice, LineExchange& exchange,
                  QWidget* parent);

// The same on a fresh opening: an open port is closed first. A port whose device hung up (an
// adapter pulled and plugged in again, a device server restarted) stays open but dead until it
// is opened anew; when the device is gone for good, the user is told so.
bool ReopenToolPort(ISerialLink& link, const LineChoice& choice, LineExchange& exchange,
                    QWidget* parent);

}  // namespace vidava
