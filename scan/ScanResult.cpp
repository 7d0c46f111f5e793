/*
 * Text forms of what a scan finds: the firmware word as a decimal high byte and a hex low byte,
 * the input type's name from the register map's list, and a line's settings as baud, data bits,
 * parity letter and stop bits.
 */
#include "scan/ScanResult.h"

#include "protocol/Frame.h"
#include "protocol/RegisterMap.h"
#include "scan/ScanPlan.h"

namespace vidava::scan {

std::string FirmwareText(int word) {
  return std::to_string((word >> 8) & 0xFF) + "." + HexByte(word & 0xFF);
}

std::string InputTypeText(int code) {
  if (code >= 0 && static_cast<size_t>(code) < InputTypeNames.size()) return InputTypeNames[code];
  return "code " + std::to_string(code);
}

std::string LineText(const LineChoice& line) {
  static constexpr char Parity[] = {'N', 'E', 'O'};
  return std::to_string(BaudOf(line)) + " " + std::to_string(line.ComBitLen + 7) +
         Parity[line.ComParity == 0   ? 0
                : line.ComParity == 1 ? 1
                                      : 2] +
         std::to_string(line.ComStopBit + 1);
}

}  // namespace vidava::scan
