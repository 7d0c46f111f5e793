#pragma once

#include <QString>
#include <optional>

#include "ui/LineSettings.h"

namespace vidava {

// Item counts of the five setting groups, for clamping decoded digits.
constexpr int kPortItems = 8;
constexpr int kBaudItems = 5;
constexpr int kParityItems = 3;
constexpr int kBitLenItems = 2;
constexpr int kStopBitItems = 2;

// A radio group's rule for a requested index: past the last item selects the last one,
// below -1 counts as -1 (nothing selected).
int ClampItemIndex(int index, int itemCount);

// The decimal number stored in the settings file: one digit per group, port in the units.
int EncodeSettingsCode(const LineChoice& choice);
// The groups' indexes from a stored number (truncating division, then clamping).
LineChoice DecodeSettingsCode(int code);

// The settings file's first line (nullopt: the file does not exist) to the choices.
// Throws std::runtime_error with the text for the error box when the line is not a number
// or a negative one: a negative number would leave groups with nothing selected and the
// tools with port 0, 6 data bits and 0 stop bits, so it is refused like unreadable text.
LineChoice ParseSettingsLine(const std::optional<QString>& firstLine);

}  // namespace vidava
