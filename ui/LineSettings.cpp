/*
 * Turns the dialog's item indexes into link parameters: the port and bit counts are offsets from
 * the index, and the baud comes from a table.
 */
#include "ui/LineSettings.h"

#include "serial/ISerialLink.h"

namespace vidava {

void ApplyLineChoice(ISerialLink& link, const LineChoice& choice) {
  static constexpr int kBauds[] = {2400, 4800, 9600, 19200, 38400};
  link.SetComNumber(static_cast<uint16_t>(choice.ComPort + 1));
  // A baud index outside 0..4, such as -1, leaves the link's baud unset.
  if (choice.ComBaudRate >= 0 && choice.ComBaudRate < 5) link.SetBaud(kBauds[choice.ComBaudRate]);
  link.SetParity(choice.ComParity == 0   ? TParity::pNone
                 : choice.ComParity == 1 ? TParity::pEven
                                         : TParity::pOdd);
  link.SetDataBits(static_cast<uint16_t>(choice.ComBitLen + 7));
  link.SetStopBits(static_cast<uint16_t>(choice.ComStopBit + 1));
}

}  // namespace vidava
