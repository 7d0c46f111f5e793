// The trend chart's geometry and scale.
#include "monitor/ChartScale.h"

#include "protocol/Frame.h"

namespace vidava::monitor {
namespace {

// Rounds toward negative infinity: FloorDiv(-7, 2) gives -4 where -7 / 2 gives -3.
int FloorDiv(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

int GridStepFor(int factor, bool divide) {
  if (!divide) return factor <= 4 ? 50 : 10;
  if (factor < 5) return 100;
  if (factor < 20) return 500;
  if (factor < 40) return 1000;
  return 2000;
}

}  // namespace

ChartGeometry ComputeGeometry(int W) {
  ChartGeometry g;
  g.W = W;
  g.ChartLeft = W * 50 / ChartDesignWidth;
  g.ChartRight = W * 720 / ChartDesignWidth + W * 50 / ChartDesignWidth;
  g.ChartTop = 0;
  g.ChartBottom = W * 200 / ChartDesignWidth;
  g.ChartWidth = W * 785 / ChartDesignWidth;
  g.ChartHeight = W * 240 / ChartDesignWidth;
  return g;
}

ChartScaleValues ComputeScale(int TrendMax, int TrendMin) {
  ChartScaleValues s;
  const int span = TrendMax - TrendMin;
  // A span of 400 tenths divides: the factor climbs to 3, since 400 / 2 = 200 exceeds 160 and 400
  // / 3 = 133 does not.
  s.ChartDivide = span >= ChartScaleLimit;
  if (s.ChartDivide) {
    s.ChartFactor = 1;
    while (span / s.ChartFactor > ChartScaleLimit) ++s.ChartFactor;
  } else {
    // A span of 50 multiplies: 10 drops to 3, the first factor with 50 * f at most 160; a zero
    // span keeps 10.
    s.ChartFactor = 10;
    while (s.ChartFactor > 1 && span * s.ChartFactor > ChartScaleLimit) --s.ChartFactor;
  }
  s.ChartCenter = TrendMin + span / 2;
  s.ChartBase =
      s.ChartDivide ? s.ChartCenter - 100 * s.ChartFactor : s.ChartCenter - 100 / s.ChartFactor;
  s.GridStep = GridStepFor(s.ChartFactor, s.ChartDivide);
  return s;
}

int ChartScaleValues::DesignY(int value) const {
  const int above = value - ChartBase;
  return ChartBaseline - (ChartDivide ? above / ChartFactor : above * ChartFactor);
}

int ChartScaleValues::FirstGridLine() const {
  // With ChartBase -250 and step 100 floor division gives -200; truncation would give -100 and
  // skip a line.
  return (FloorDiv(ChartBase, GridStep) + 1) * GridStep;
}

std::string ValueLabel(int tenths) {
  // The mask passes the low 16 bits, so a negative value arrives as its 16-bit word.
  return FormatTenths(tenths & 0xFFFF, true);
}

std::string GridLabel(int tenths) {
  return std::to_string(tenths / 10) + ".0";
}

}  // namespace vidava::monitor
