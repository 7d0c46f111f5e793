// The trend chart in the window: sampling at each tick, the view toggle, hiding it.
#include <QPushButton>

#include "monitor/ChartView.h"
#include "monitor/TrendChart.h"
#include "monitor/VQRMON.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava::monitor {
namespace {

// The chart takes the parameter editor's place below the slots.
constexpr int DrawImeLeft = 6;
constexpr int DrawImeTop = 352;

}  // namespace

void TVQR2::CreateChart() {
  DrawIme = Named(new ChartView(chart_->Picture(), this), "DrawIme", "PV trend");
  DrawIme->hide();
}

// The chart follows the layout's scale, so that it keeps to the screen as the editor does.
void TVQR2::PrepareChart() {
  chart_->SetGeometry(ScaleWidth());
  const ChartGeometry& g = chart_->Geometry();
  DrawIme->setGeometry(ContentLeft() + Scaled(DrawImeLeft), Scaled(DrawImeTop), g.ChartWidth,
                       g.ChartHeight);
  DrawBt->raise();  // it stays over the chart's lower right corner, below the plotted samples
}

void TVQR2::TrendTick() {
  chart_->Sample(engine_->PVs(), engine_->ActiveSlots(), engine_->SelectedSlot());
  if (chart_->Shown()) DrawIme->update();
}

void TVQR2::HideChart() {
  DrawIme->hide();
  chart_->SetShown(false);
  DrawBt->setText("View Record");
}

void TVQR2::DrawBtClick() {
  if (chart_->Shown()) {
    HideChart();
    if (engine_->ConnectedCount() > 0) ShowEditor();
    return;
  }
  HideEditor();
  DrawIme->show();
  DrawBt->setText("View Setting");
  DrawBt->show();
  chart_->Redraw();  // drawn whole at the next tick
  chart_->SetShown(true);
}

}  // namespace vidava::monitor
