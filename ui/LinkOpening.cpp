#include "ui/LinkOpening.h"

#include "serial/ISerialLink.h"
#include "serial/LineExchange.h"
#include "ui/LineSettings.h"

namespace vidava {

void OpenLink(ISerialLink& link, const LineChoice& choice, LineExchange& exchange) {
  // Whatever timer the exchange had went with the port it was made on.
  exchange.PortClosed();
  ApplyLineChoice(link, choice);
  try {
    link.SetOpen(true);
    exchange.PortOpened();
  } catch (const SerialError&) {
    link.SetOpen(false);
    exchange.PortClosed();
    throw;
  }
}

}  // namespace vidava
