/*
 * Turns controller words into what a slot shows: the PV/SV text, the six lamp colours and the
 * output gauge level, each from its arguments alone.
 */
#include "monitor/SlotFormat.h"

#include "protocol/RegisterMap.h"

namespace vidava::monitor {

std::string FormatSlotValue(int word, bool withDecimal) {
  word &= 0xFFFF;
  // 0x8000 itself counts as positive (+3276.8).
  const bool negative = word > 0x8000;
  const std::string prefix = negative ? " -" : "  ";
  if (negative) word = 0x10000 - word;
  const int tenths = word % 10;
  int whole = word / 10;
  // Without the decimal, a tenth of 5 or more rounds the whole up: 125 shows as 13.
  if (!withDecimal && tenths >= 5) ++whole;

  const std::string digits = std::to_string(whole) + "." + std::to_string(tenths);
  std::string text;
  if (whole >= 1000)
    text = digits;  // no room for a sign at this size
  else if (whole >= 100)
    text = (negative ? "-" : " ") + digits;
  else if (whole >= 10)
    text = prefix + " " + digits;
  else
    text = prefix + "   " + digits;

  // The dot and the tenth digit are always the last two characters, so cutting two leaves the
  // rounded whole.
  if (!withDecimal) text = "   " + text.substr(0, text.size() - 2);
  return text;
}

std::array<QColor, LampCount> StatusLampColors(int statusWord) {
  struct Lamp {
    int mask;
    const QColor& on;
  };
  const std::array<Lamp, LampCount> lamps{{{bits::AutoTuning, colors::Lime},
                                           {bits::Output, colors::Lime},
                                           {bits::Alarm1, colors::Red},
                                           {bits::Alarm2, colors::Red},
                                           {bits::UnitC, colors::Yellow},
                                           {bits::UnitF, colors::Yellow}}};
  std::array<QColor, LampCount> result;
  for (int i = 0; i < LampCount; ++i)
    result[i] = (statusWord & lamps[i].mask) ? lamps[i].on : colors::Grey;
  return result;
}

int SlotOutputLevel(int outputWord, int firmwareWord, int divisor) {
  if (IsNewFirmware(firmwareWord) || divisor == 0) return outputWord;
  return outputWord / divisor;
}

}  // namespace vidava::monitor
