#pragma once

#include <QImage>
#include <QWidget>

namespace vidava {

// Shows the chart's image stretched into its rectangle, centred, keeping the image's shape.
class ChartCanvas : public QWidget {
 public:
  explicit ChartCanvas(QWidget* parent = nullptr);
  void SetImage(const QImage& image);
  const QImage& Shown() const { return image_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage image_;
};

}  // namespace vidava
