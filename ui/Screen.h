#pragma once

#include <algorithm>

namespace vidava {

// Size in pixels of the screen the main window lies on, measured once when the main window
// is created. Layouts are drawn for an 800 x 600 screen and scaled by it.
extern int ScreenWidth;
extern int ScreenHeight;

// The width the layouts are scaled to. On a screen wider than 4:3 the width alone would push
// the lower controls off the screen, so the height limits the scale there.
inline int ScaleWidth() {
  return std::min(ScreenWidth, ScreenHeight * 4 / 3);
}

// A design coordinate scaled by ScaleWidth / designWidth with integer arithmetic.
inline int Scaled(int design, int designWidth = 800) {
  return design * ScaleWidth() / designWidth;
}

// The main window and its tester panel were drawn for a 780-pixel-wide layout.
inline constexpr int MainDesignWidth = 780;
inline int ScaledMain(int design) {
  return Scaled(design, MainDesignWidth);
}

}  // namespace vidava
