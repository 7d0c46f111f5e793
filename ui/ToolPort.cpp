/*
 * Opens a tool's port through OpenLink and turns a SerialError into a warning box, so callers only
 * see true or false.
 */
#include "ui/ToolPort.h"

#include "serial/ISerialLink.h"
#include "ui/DialogService.h"

namespace vidava {

bool OpenToolPort(ISerialLink& link, const LineChoice& choice, LineExchange& exchange,
                  QWidget* parent) {
  try {
    OpenLink(link, choice, exchange);
    return true;
  } catch (const SerialError&) {
    Dialogs().Message(parent, "COM port did not exist", "Warning");
    return false;
  }
}

bool ReopenToolPort(ISerialLink& link, const LineChoice& choice, LineExchange& exchange,
                    QWidget* parent) {
  // Closing first makes OpenLink open the device anew instead of keeping a dead handle.
  if (link.Open()) link.SetOpen(false);
  return OpenToolPort(link, choice, exchange, parent);
}

}  // namespace vidava
