#include "ui/ToolPort.h"

#include "serial/ISerialLink.h"
#include "ui/DialogService.h"

namespace vidava {

bool OpenToolPort(ISerialLink& link, const LineChoice& choice, uint16_t timeoutTicks,
                  uint16_t& timeoutTrigger, QWidget* parent) {
  try {
    OpenLink(link, choice, timeoutTicks, timeoutTrigger);
    return true;
  } catch (const SerialError&) {
    Dialogs().Message(parent, "COM port did not exist", "Warning");
    return false;
  }
}

bool ReopenToolPort(ISerialLink& link, const LineChoice& choice, uint16_t timeoutTicks,
                    uint16_t& timeoutTrigger, QWidget* parent) {
  if (link.Open()) link.SetOpen(false);
  return OpenToolPort(link, choice, timeoutTicks, timeoutTrigger, parent);
}

}  // namespace vidava
