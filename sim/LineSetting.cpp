/*
 * Converts framing text to and from Framing, and reads a terminal's speed, character size, parity
 * and stop bits through tcgetattr.
 */
#include "sim/LineSetting.h"

#include <termios.h>

#include <utility>

namespace vidava::sim {

namespace {

// Speeds outside the table, B0 included, give 0. A station with baud= never hears such a line,
// because SetBaud stores only nonzero rates.
int BaudOf(speed_t speed) {
  static constexpr std::pair<speed_t, int> Speeds[] = {
      {B300, 300},   {B600, 600},     {B1200, 1200},   {B2400, 2400},   {B4800, 4800},
      {B9600, 9600}, {B19200, 19200}, {B38400, 38400}, {B57600, 57600}, {B115200, 115200},
  };
  for (const auto& [s, baud] : Speeds) {
    if (s == speed) return baud;
  }
  return 0;
}

}  // namespace

std::optional<Framing> ParseFraming(std::string_view text) {
  if (text.size() != 3) return std::nullopt;
  // Digits are taken by subtracting '0', so "7E1" gives 7, 'E', 1. A non-digit yields some number
  // other than 7, 8, 1 or 2, and is refused below.
  const Framing f{text[0] - '0', text[1], text[2] - '0'};
  if ((f.dataBits != 7 && f.dataBits != 8) || (f.stopBits != 1 && f.stopBits != 2)) {
    return std::nullopt;
  }
  if (f.parity != 'N' && f.parity != 'E' && f.parity != 'O') return std::nullopt;
  return f;
}

std::string FramingText(const Framing& framing) {
  return std::to_string(framing.dataBits) + framing.parity + std::to_string(framing.stopBits);
}

std::optional<LineSetting> ReadLineSetting(int fd) {
  termios tio{};
  if (tcgetattr(fd, &tio) != 0) return std::nullopt;
  LineSetting line;
  line.baud = BaudOf(cfgetospeed(&tio));
  line.framing.dataBits = (tio.c_iflag & ISTRIP) ? 7 : 8;
  // Without INPCK the line counts as having no parity, whatever PARODD says.
  line.framing.parity = !(tio.c_iflag & INPCK) ? 'N' : (tio.c_cflag & PARODD) ? 'O' : 'E';
  line.framing.stopBits = (tio.c_cflag & CSTOPB) ? 2 : 1;
  return line;
}

}  // namespace vidava::sim
