#pragma once

// Where things lie in the 163 x 162 controller front panel picture (":/pictures/panel.jpg"),
// in that picture's own pixels. The Monitor scales these with the picture when it places its
// PV / SV digit boxes and its lamps; the drawing program uses the same numbers, so the
// picture and the overlays cannot drift apart.
namespace vidava::panel {

struct Rect {
  int x, y, w, h;
};

constexpr int kWidth = 163;
constexpr int kHeight = 162;

// The dark display window and the two digit boxes inside it (red PV above, green SV below).
constexpr Rect kDisplay{9, 9, 145, 80};
constexpr Rect kPvBox{31, 14, 98, 34};
constexpr Rect kSvBox{31, 51, 98, 33};

// Lamp sockets above the printed labels AT, OUT, ALM1, ALM2 (one row).
constexpr Rect kAtLamp{24, 96, 9, 9};
constexpr Rect kOutLamp{57, 96, 9, 9};
constexpr Rect kAlm1Lamp{93, 96, 9, 9};
constexpr Rect kAlm2Lamp{129, 96, 9, 9};

// Unit marks at the right of the display window, each with its lamp socket below it.
constexpr Rect kCMark{132, 15, 19, 13};
constexpr Rect kCLamp{137, 30, 9, 9};
constexpr Rect kFMark{132, 52, 19, 13};
constexpr Rect kFLamp{137, 67, 9, 9};

}  // namespace vidava::panel
