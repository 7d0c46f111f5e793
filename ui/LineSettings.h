#pragma once

#include <vector>

namespace vidava {

class ISerialLink;

// The settings dialog's five selected item indexes; -1 means no item selected.
struct LineChoice {
  int ComPort = 0;
  int ComBaudRate = 2;
  int ComParity = 1;
  int ComBitLen = 0;
  int ComStopBit = 0;
};

// Where the tools read the current line settings from (the settings dialog).
class ILineSettings {
 public:
  virtual ~ILineSettings() = default;
  virtual LineChoice Choice() const = 0;
  // Addresses of controllers a bus scan found, in order, given out once: the Monitor's next
  // opening puts them into its address boxes.
  virtual std::vector<int> TakeFoundAddresses() const { return {}; }
};

// Port number, baud, parity, data and stop bits of a link from the selected items.
void ApplyLineChoice(ISerialLink& link, const LineChoice& choice);

}  // namespace vidava
