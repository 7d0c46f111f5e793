// The trend chart in the window: sampling at each tick, the view toggle, hiding it.
#include <QPushButton>

#include "monitor/ChartView.h"
#include "monitor/TrendChart.h"
#include "monitor/VQRMON.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava {
namespace {

// The chart takes the parameter editor's place below the slots.
constexpr int DrawImeLeft = 6;
constexpr int DrawImeTop = 352;

}  // namespace

void TVQR2::CreateChart() {
  chart_ = std::make_unique<TrendChart>(state_);
  DrawIme = Named(new ChartView(chart_->Picture(), this), "DrawIme", "PV trend");
  DrawIme->hide();
}

// The chart follows the layout's scale, so that it keeps to the screen as the editor does.
void TVQR2::PrepareChart() {
  chart_->SetGeometry(ScaleWidth());
  const ChartGeometry& g = chart_->Geometry();
  DrawIme->setGeometry(Scaled(DrawImeLeft), Scaled(DrawImeTop), g.ChartWidth, g.ChartHeight);
  DrawBt->raise();  // it stays over the chart's lower right corner, below the plotted samples
}

void TVQR2::TrendTick() {
  chart_->Sample();
  if (state_.ChartShown) DrawIme->update();
}

void TVQR2::HideChart() {
  DrawIme->hide();
  state_.ChartShown = false;
  DrawBt->setText("View Record");
}

void TVQR2::DrawBtClick() {
  TMonitorState& s = state_;
  if (s.ChartShown) {
    HideChart();
    if (s.ConnectedCount > 0) hooks_->ShowEditor();
    return;
  }
  hooks_->HideEditor();
  DrawIme->show();
  DrawBt->setText("View Setting");
  DrawBt->show();
  s.ChartSlot = 0;  // drawn whole at the next tick
  s.ChartShown = true;
}

}  // namespace vidava
