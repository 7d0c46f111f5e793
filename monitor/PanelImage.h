#pragma once

#include <QImage>
#include <QWidget>

namespace vidava::monitor {

// The controller's front panel picture, stretched to the widget. Until the picture is available
// (or when it cannot be decoded) a plain dark face stands in for it, so the overlays still sit
// on something that reads as an instrument.
class PanelImage : public QWidget {
  Q_OBJECT
 public:
  PanelImage(const QImage& picture, QWidget* parent = nullptr);

  int Tag = 0;

 signals:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage picture_;
};

}  // namespace vidava::monitor
