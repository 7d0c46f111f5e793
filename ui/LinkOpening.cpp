#include "ui/LinkOpening.h"

#include "serial/ISerialLink.h"
#include "ui/LineSettings.h"

namespace vidava {

void OpenLink(ISerialLink& link, const LineChoice& choice, uint16_t timeoutTicks,
              uint16_t& timeoutTrigger) {
  ApplyLineChoice(link, choice);
  try {
    link.SetOpen(true);
    timeoutTrigger = link.AddTimer();
    link.SetTimerState(timeoutTrigger, timeoutTicks, false);
  } catch (const SerialError&) {
    link.SetOpen(false);
    throw;
  }
}

}  // namespace vidava
