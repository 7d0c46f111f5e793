#pragma once

#include <optional>
#include <string>
#include <string_view>

// The line settings a station listens at, and the settings the program opened the line with.
// A controller on other settings than the line's receives only noise and stays silent.
namespace vidava::sim {

struct Framing {
  int dataBits = 7;
  char parity = 'E';  // N, E or O
  int stopBits = 1;

  bool operator==(const Framing&) const = default;
};

// "7E1", "8N2", ...: data bits 7 or 8, parity N/E/O, stop bits 1 or 2.
std::optional<Framing> ParseFraming(std::string_view text);
std::string FramingText(const Framing& framing);

struct LineSetting {
  int baud = 0;
  Framing framing;
};

// A station's own settings; one left out follows whatever the line has.
struct StationLine {
  std::optional<int> baud;
  std::optional<Framing> framing;

  bool Hears(const LineSetting& line) const {
    return (!baud || *baud == line.baud) && (!framing || *framing == line.framing);
  }
};

// The settings of a pseudo-terminal as the program set them through its slave side. A pty
// keeps no character size or parity enable, so these are read from the input checks that go
// with them (ISTRIP on a 7-bit line, INPCK with parity); the speed, odd parity and stop bits
// it keeps as given. Nothing when the terminal cannot be read.
std::optional<LineSetting> ReadLineSetting(int fd);

}  // namespace vidava::sim
