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

bool ReceiveReplyChars(ISerialLink& link, uint16_t count, std::string& buffer, char& last) {
  try {
    for (uint16_t i = 0; i < count; ++i) {
      const char c = link.ReadChar();
      if (buffer.size() < MaxReplyChars) buffer += c;
      last = c;
    }
  } catch (const SerialError&) {
    return false;
  }
  // Only the last character of a batch decides whether the line is complete.
  return last == '\n';
}

}  // namespace vidava
