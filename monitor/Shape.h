#pragma once

#include <QColor>
#include <QWidget>

namespace vidava::monitor {

// A painted shape: the lamps (circles), the run lamp's frame (rounded square) and the selection
// ring (ellipse outline). Lamps are read back through BrushColor so tests can see what the
// user sees.
class TShape : public QWidget {
  Q_OBJECT
 public:
  enum class Kind { Circle, RoundSquare, Ellipse };

  TShape(Kind kind, QWidget* parent = nullptr);

  QColor BrushColor() const { return brush_; }
  QColor PenColor() const { return pen_; }
  void SetBrushColor(const QColor& color);
  void SetPenColor(const QColor& color);
  void SetPenWidth(int width);
  // An outline only (the ring): the inside stays transparent.
  void SetHollow(bool hollow);

 signals:
  void mouseDown();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  Kind kind_;
  QColor brush_{Qt::white};
  QColor pen_{Qt::black};
  int penWidth_ = 1;
  bool hollow_ = false;
};

}  // namespace vidava::monitor
