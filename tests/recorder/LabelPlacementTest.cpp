// Where an exported chart's labels go: time labels centred and kept inside the image, value
// labels moved apart where traces meet, or left out where they would stray from their trace.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "recording/LabelPlacement.h"

namespace vidava::recorder {
namespace {

using Placed = std::vector<std::optional<int>>;
constexpr auto None = std::nullopt;

struct TimeCase {
  const char* name;
  std::vector<TimeLabelSpan> labels;
  Placed lefts;
};

class TimeLabelLeftsTest : public ::testing::TestWithParam<TimeCase> {};

// The image's labels may use columns 50..650, and keep 4 pixels between labels of a row.
TEST_P(TimeLabelLeftsTest, CentredClampedAndClearOfTheirRow) {
  EXPECT_EQ(TimeLabelLefts(GetParam().labels, 50, 650, 4), GetParam().lefts);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, TimeLabelLeftsTest,
    ::testing::Values(
        TimeCase{"Centred", {{300, 60}}, {270}}, TimeCase{"OddWidth", {{300, 61}}, {270}},
        TimeCase{"ClampedAtTheLeft", {{60, 60}}, {50}},
        TimeCase{"ClampedAtTheRight", {{640, 60}}, {590}},
        TimeCase{"OnTheRightEdge", {{650, 60}}, {590}},
        TimeCase{"UnreadableStamp", {{300, 0}}, {None}},
        // Wider than their spacing: neighbours on the other row, the next but one clear.
        TimeCase{"RowsTakenInTurn", {{100, 80}, {150, 80}, {200, 80}}, {60, 110, 160}},
        // An unreadable stamp keeps its turn: the next label stays off the row before it.
        TimeCase{"GapKeepsTheTurn", {{100, 80}, {150, 0}, {200, 80}}, {60, None, 160}},
        // Pushed in from the right edge onto the label before it on its row: left out.
        TimeCase{"CrowdedAtTheRight", {{560, 80}, {600, 80}, {640, 80}}, {520, 560, None}}),
    [](const auto& info) { return std::string(info.param.name); });

struct SpreadCase {
  const char* name;
  std::vector<int> wished;
  Placed tops;
};

class SpreadLabelsTest : public ::testing::TestWithParam<SpreadCase> {};

// Labels 10 pixels high with tops in 0..100, moved at most a label's height.
TEST_P(SpreadLabelsTest, ApartNearTheirTracesOrLeftOut) {
  EXPECT_EQ(SpreadLabels(GetParam().wished, 10, 0, 100, 10), GetParam().tops);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SpreadLabelsTest,
    ::testing::Values(SpreadCase{"Apart", {20, 50}, {20, 50}},
                      SpreadCase{"Touching", {20, 30}, {20, 30}},
                      SpreadCase{"OverlapSplitAroundTheirMiddle", {20, 24}, {17, 27}},
                      SpreadCase{"SameRow", {40, 40}, {35, 45}},
                      SpreadCase{"ThreeOnOneRow", {40, 40, 40}, {30, 40, 50}},
                      // Four would stray 15 from their trace: the last slot's is left out.
                      SpreadCase{"FourOnOneRow", {40, 40, 40, 40}, {30, 40, 50, None}},
                      SpreadCase{"SlotsInAnyOrder", {60, 20, 55}, {62, 20, 52}},
                      // A run pushed into the one above it is centred with it.
                      SpreadCase{"RunsMerge", {10, 18, 22}, {6, 16, 26}},
                      SpreadCase{"KeptBelowTheTop", {0, 2}, {0, 10}},
                      SpreadCase{"KeptAboveTheAxis", {100, 98}, {100, 90}},
                      SpreadCase{"None", {}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace vidava::recorder
