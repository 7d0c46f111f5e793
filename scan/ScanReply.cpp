/*
 * Sorts the reply to one identification read. Only a valid read reply from the asked address
 * carrying exactly one word gives that word. Any other line, or characters left at the time-out,
 * is unreadable; nothing at all is silent.
 */
#include "scan/ScanReply.h"

#include "protocol/Frame.h"

namespace vidava::scan {

Classified ClassifyLine(std::string_view line, int address) {
  const Reply reply = ParseReply(ReplyStart(line));
  if (reply.hasColon && reply.valid && reply.address == address && reply.function == FunctionRead &&
      reply.WordCount() == 1) {
    return {Answer::Word, reply.Word(0)};
  }
  return {Answer::Unreadable, 0};
}

Classified ClassifyTimeout(std::string_view received) {
  return {received.empty() ? Answer::Silent : Answer::Unreadable, 0};
}

}  // namespace vidava::scan
