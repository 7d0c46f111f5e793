#pragma once

#include <QImage>
#include <QWidget>

namespace vidava::recorder {

// Shows the chart's image stretched into its rectangle, centred, keeping the image's shape.
// It paints the chart's own image, so a new point costs no copy of the canvas.
class ChartCanvas : public QWidget {
 public:
  explicit ChartCanvas(QWidget* parent = nullptr);
  // The image must outlive the canvas; each call schedules a repaint.
  void SetImage(const QImage* image);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage* image_ = nullptr;
};

}  // namespace vidava::recorder
