/*
 * Maps an exchange's result code to the caption shown for it. The eight protocol exception codes
 * get captions that end in a space; the three other named codes (time-out, echo mismatch, refused
 * write) get captions without one.
 */
#include "monitor/ResultText.h"

#include "monitor/MonitorTypes.h"
#include "protocol/RegisterMap.h"

namespace vidava::monitor {

QString ResultText(int errorCode) {
  switch (errorCode) {
    case exception::IllegalFunction:
      return "illegal function ";
    case exception::IllegalAddress:
      return "illegal address ";
    case exception::IllegalData:
      return "illegal data ";
    case exception::IllegalCommand:
      return "illegal command ";
    case exception::IllegalFrame:
      return "illegal frame ";
    case exception::TooFewData:
      return "too few data ";
    case exception::TooManyData:
      return "too many data ";
    case exception::IllegalAscii:
      return "illegal ASCII ";
    case TimeoutError:
      return "Time out error";
    case EchoMismatch:
      return "Received data does not match";
    case WriteRefused:
      return "Write data not successed";
    // Any code not listed above, including one of another range, gets the generic caption.
    default:
      return "Unknown error";
  }
}

}  // namespace vidava::monitor
