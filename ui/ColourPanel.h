#pragma once

#include <QColor>
#include <QWidget>

namespace vidava {

// A plain panel filled with one colour. The colour is painted, not put into the palette: every
// new palette gives the panel's children new keys in the style's pixmap cache, so a panel that
// changes colour all day would fill that cache with copies of the same button.
class ColourPanel : public QWidget {
 public:
  explicit ColourPanel(const QColor& colour, QWidget* parent = nullptr);
  void SetColour(const QColor& colour);
  QColor Colour() const { return colour_; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QColor colour_;
};

}  // namespace vidava
