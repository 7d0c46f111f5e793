#pragma once

namespace vidava {

// Width in pixels of the screen the main window lies on, measured once when the main window
// is created. Layouts are drawn for an 800-pixel screen and scaled by it.
extern int ScreenWidth;

// A design coordinate scaled by ScreenWidth / designWidth with integer arithmetic.
inline int Scaled(int design, int designWidth = 800) {
  return design * ScreenWidth / designWidth;
}

// The main window and its tester panel were drawn for a 780-pixel-wide layout.
inline constexpr int MainDesignWidth = 780;
inline int ScaledMain(int design) {
  return Scaled(design, MainDesignWidth);
}

}  // namespace vidava
