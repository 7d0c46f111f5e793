#pragma once

#include <string>

#include "ui/LineSettings.h"

// What a scan finds at one address.
namespace vidava::scan {

struct FoundController {
  int address = 0;
  LineChoice line;    // the settings it answered at
  int firmware = 0;   // the firmware word of 471B
  int inputType = 0;  // the code of 4710
  int pv = 0;         // tenths, signed
};

// "1.20" for 0x0120: the major version in decimal, the minor as two hex digits.
std::string FirmwareText(int word);
// The input type's name, or "code N" for a code the list does not hold.
std::string InputTypeText(int code);
// "9600 7E1"-style summary of a line's settings.
std::string LineText(const LineChoice& line);

}  // namespace vidava::scan
