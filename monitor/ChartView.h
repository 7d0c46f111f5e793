#pragma once

#include <QImage>
#include <QWidget>

namespace vidava::monitor {

// Shows the trend chart's picture, pixel for pixel.
class ChartView : public QWidget {
  Q_OBJECT
 public:
  ChartView(const QImage& picture, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& picture_;
};

}  // namespace vidava::monitor
