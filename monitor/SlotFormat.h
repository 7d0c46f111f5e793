#pragma once

#include <QColor>
#include <array>
#include <string>

// What a device slot shows, as pure functions of the controller's words.
namespace vidava::monitor {

namespace colors {
inline const QColor Lime{0, 255, 0};
inline const QColor Red{255, 0, 0};
inline const QColor Yellow{255, 255, 0};
inline const QColor Grey{128, 128, 128};
inline const QColor Silver{192, 192, 192};
inline const QColor Teal{0, 128, 128};
inline const QColor Navy{0, 0, 128};
inline const QColor Green{0, 128, 0};
}  // namespace colors

// PV/SV text of a register word in tenths, padded with spaces so that it ends flush right in
// the slot's proportional digit font (two spaces are about one digit wide).
std::string FormatSlotValue(int word, bool withDecimal);

// Lamp colours for a status word (register 471C), in the order AT, OUT, ALM1, ALM2, C, F.
inline constexpr int LampCount = 6;
std::array<QColor, LampCount> StatusLampColors(int statusWord);

// Output level for the gauge: new firmware reports percent; older firmware reports a value that
// is divided by its divisor. A divisor of 0 (never read, or reported as 0) shows the undivided
// value rather than stopping the engine.
int SlotOutputLevel(int outputWord, int firmwareWord, int divisor);

}  // namespace vidava::monitor
