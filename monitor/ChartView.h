#pragma once

#include <QImage>
#include <QWidget>

namespace vidava {

// Shows the trend chart's picture: pixel for pixel where it fits, else scaled down whole, so
// a wide screen with little room below the slots still shows every sample.
class ChartView : public QWidget {
  Q_OBJECT
 public:
  ChartView(const QImage& picture, QWidget* parent);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  const QImage& picture_;
};

}  // namespace vidava
