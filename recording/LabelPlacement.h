#pragma once

#include <optional>
#include <span>
#include <vector>

// Where the labels of an exported chart go, in pixels: pure functions, so placement can be
// checked without drawing. A label that cannot be placed well is left out (nullopt): a reader
// takes a label far from its mark for another one's.
namespace vidava::recorder {

// A time label: the x of its grid line and its text's width.
struct TimeLabelSpan {
  int x = 0;
  int width = 0;  // 0: no label at this grid line (its stamp is unreadable)
};

// Left edges of time labels centred on their grid lines, on two rows taken in turn (labels 0,
// 2, 4, ... on one, 1, 3, 5, ... on the other), each moved inside minLeft..maxRight. A label
// that would come nearer than gap to the one before it on its row is left out.
std::vector<std::optional<int>> TimeLabelLefts(std::span<const TimeLabelSpan> labels, int minLeft,
                                               int maxRight, int gap);

// Tops of one column's value labels, each wished at its trace's row: as near to it as they can
// be while at least height apart and inside minTop..maxTop (the lowest top). Labels that would
// move more than maxShift from their wish are left out, the farthest first, and the others
// placed again.
std::vector<std::optional<int>> SpreadLabels(std::span<const int> wishedTops, int height,
                                             int minTop, int maxTop, int maxShift);

}  // namespace vidava::recorder
