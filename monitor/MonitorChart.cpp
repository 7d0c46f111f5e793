// The trend chart in the window: sampling at each tick, the view toggle, hiding it.
#include <algorithm>

#include "monitor/ChartView.h"
#include "monitor/TrendChart.h"
#include "monitor/VQRMON.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava {
namespace {

// The chart takes the parameter editor's place below the slots.
constexpr int DrawImeLeft = 8;
constexpr int DrawImeTop = 360;

}  // namespace

void TVQR2::CreateChart() {
  chart_ = std::make_unique<TrendChart>(state_);
  DrawIme = Named(new ChartView(chart_->Picture(), this), "DrawIme", "PV trend");
  DrawIme->hide();
}

void TVQR2::PrepareChart() {
  chart_->SetGeometry(ScreenWidth);
  PlaceChart();
}

// The picture keeps its size; the view takes what room the window has below the slots.
void TVQR2::PlaceChart() {
  const ChartGeometry& g = chart_->Geometry();
  const int top = Scaled(DrawImeTop);
  DrawIme->setGeometry(Scaled(DrawImeLeft), top, g.ChartWidth,
                       std::clamp(height() - top, 1, g.ChartHeight));
}

void TVQR2::TrendTick() {
  chart_->Sample();
  if (state_.ChartShown) DrawIme->update();
}

void TVQR2::HideChart() {
  DrawIme->hide();
  state_.ChartShown = false;
}

}  // namespace vidava
