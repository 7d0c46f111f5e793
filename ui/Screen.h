#pragma once

#include <QRect>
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

// A design rectangle scaled, placed relative to its parent.
inline QRect ScaledRect(const QRect& design) {
  return QRect(Scaled(design.x()), Scaled(design.y()), Scaled(design.width()),
               Scaled(design.height()));
}

// The left margin of a window's scaled content. The scale is limited by the height on a
// screen wider than 4:3; the content then lies in the middle, not against the left edge.
inline int ContentLeft() {
  return std::max(0, (ScreenWidth - ScaleWidth()) / 2);
}

// A design rectangle of a window's own layout: scaled, and moved into the centred content.
// Controls inside a group box or panel take ScaledRect: their parent is moved already.
inline QRect ContentRect(const QRect& design) {
  return ScaledRect(design).translated(ContentLeft(), 0);
}

// The main window and its tester panel were drawn for a 780-pixel-wide layout.
inline constexpr int MainDesignWidth = 780;
inline int ScaledMain(int design) {
  return Scaled(design, MainDesignWidth);
}

}  // namespace vidava
