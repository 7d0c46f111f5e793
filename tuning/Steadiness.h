#pragma once

#include <span>

// When the PV counts as steady during a step test: over a window of the latest readings (at
// least MinWindow readings, and a third of the time since the phase began), the PV's
// least-squares trend moves it by less than the larger of SteadyDegrees and SteadyShare of the
// change since the phase began. The window grows with the process: a slow process is judged
// over a longer span.
namespace vidava::tuning {

inline constexpr int MinWindow = 20;
inline constexpr double SteadyDegrees = 0.3;
inline constexpr double SteadyShare = 0.03;

// pv: the readings of the phase so far, one per sample period.
bool IsSteady(std::span<const double> pv);

// After a step the PV only counts as steady once it has answered: moved by more than this from
// its first reading. A dead time longer than the window would otherwise pass for the end.
inline constexpr double ResponseDegrees = 1;
bool HasAnswered(std::span<const double> pv);

}  // namespace vidava::tuning
