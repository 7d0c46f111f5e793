/*
 * Converts between a LineChoice and the settings file's decimal code, one digit per group, and
 * clamps each decoded digit to its group's item count.
 */
#include "ui/SettingsCode.h"

#include <stdexcept>

#include "ui/Convert.h"

namespace vidava {

int ClampItemIndex(int index, int itemCount) {
  if (index >= itemCount) return itemCount - 1;
  return index < -1 ? -1 : index;
}

int EncodeSettingsCode(const LineChoice& c) {
  return c.ComPort + 10 * c.ComBaudRate + 100 * c.ComParity + 1000 * c.ComBitLen +
         10000 * c.ComStopBit;
}

LineChoice DecodeSettingsCode(int code) {
  LineChoice c;
  // For example, 10219 gives stop bit 1, data bits 0, parity 2 and baud 1, while port 9 clamps to
  // 7. The stop-bit group takes every digit above the thousands.
  c.ComStopBit = ClampItemIndex(code / 10000, kStopBitItems);
  c.ComBitLen = ClampItemIndex(code % 10000 / 1000, kBitLenItems);
  c.ComParity = ClampItemIndex(code % 1000 / 100, kParityItems);
  c.ComBaudRate = ClampItemIndex(code % 100 / 10, kBaudItems);
  c.ComPort = ClampItemIndex(code % 10, kPortItems);
  return c;
}

LineChoice ParseSettingsLine(const std::optional<QString>& firstLine) {
  if (!firstLine) return LineChoice{};
  const int code = StrToInt(*firstLine);
  if (code < 0)
    throw std::runtime_error(
        QString("'%1' is not a valid settings code").arg(*firstLine).toStdString());
  return DecodeSettingsCode(code);
}

}  // namespace vidava
