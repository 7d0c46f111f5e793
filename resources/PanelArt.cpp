// The controller front panel and the group picture built from it.
#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

#include "resources/Art.h"
#include "resources/PanelGeometry.h"

namespace vidava::art {

namespace {

QRectF ToRectF(const panel::Rect& r) {
  return QRectF(r.x, r.y, r.w, r.h);
}

// The pixel size is truncated to an int; for example, the 34-pixel PV box gives 34 x 0.78 = 26.52,
// so 26 pixels. Full hinting snaps glyph outlines to the pixel grid.
QFont SansFont(double pixelSize, int weight = QFont::Normal) {
  QFont font("DejaVu Sans");
  font.setPixelSize(static_cast<int>(pixelSize));
  font.setWeight(static_cast<QFont::Weight>(weight));
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

void DrawBody(QPainter& p) {
  // The bezel gradient covers every pixel, which matters because FrontPanel's RGB32 image gets no
  // other fill.
  const QRectF outer(0, 0, panel::kWidth, panel::kHeight);
  QLinearGradient bezel(0, 0, 0, panel::kHeight);
  bezel.setColorAt(0, QColor(0x5a, 0x60, 0x69));
  bezel.setColorAt(1, QColor(0x2c, 0x30, 0x36));
  p.fillRect(outer, bezel);
  QLinearGradient face(0, 0, 0, panel::kHeight);
  face.setColorAt(0, QColor(0x3d, 0x42, 0x4a));
  face.setColorAt(1, QColor(0x24, 0x27, 0x2c));
  p.setPen(QPen(QColor(0x1a, 0x1c, 0x20), 1));
  p.setBrush(face);
  // The face sits 3.5 inside the edge, so its 1-pixel outline lands on whole pixels and leaves a
  // 3-pixel bezel rim.
  p.drawRoundedRect(outer.adjusted(3.5, 3.5, -3.5, -3.5), 4, 4);
}

void DrawDisplayWindow(QPainter& p, bool lit) {
  const QRectF window = ToRectF(panel::kDisplay);
  p.setPen(QPen(QColor(0x12, 0x13, 0x15), 2));
  QLinearGradient glass(window.topLeft(), window.bottomLeft());
  // Only the top of the glass changes: a reddish tint when lit.
  glass.setColorAt(0, lit ? QColor(0x1c, 0x10, 0x10) : QColor(0x1b, 0x1d, 0x20));
  glass.setColorAt(1, QColor(0x08, 0x09, 0x0a));
  p.setBrush(glass);
  p.drawRoundedRect(window, 3, 3);
  // Faint reflection along the top edge of the glass.
  p.setPen(QPen(QColor(255, 255, 255, 28), 1));
  p.drawLine(QPointF(window.left() + 4, window.top() + 2.5),
             QPointF(window.right() - 4, window.top() + 2.5));
  p.setPen(QPen(QColor(0x3a, 0x3d, 0x42), 1));
  // The divider lies midway in the gap between the boxes: the PV box ends at 14 + 34 = 48 and the
  // SV box starts at 51, so y = 49.5. It stops at x 130, short of the unit marks at x 132.
  p.drawLine(
      QPointF(window.left() + 4, (panel::kPvBox.y + panel::kPvBox.h + panel::kSvBox.y) / 2.0),
      QPointF(window.right() - 24, (panel::kPvBox.y + panel::kPvBox.h + panel::kSvBox.y) / 2.0));
}

void DrawDigits(QPainter& p, const panel::Rect& box, const QString& text, QColor colour) {
  // An empty text draws nothing, so the unlit panel's defaults leave the glass bare.
  if (text.isEmpty()) return;
  p.setFont(SansFont(box.h * 0.78, QFont::Bold));
  p.setPen(colour);
  // The text ends 3 pixels inside the box's right edge.
  p.drawText(ToRectF(box).adjusted(0, 0, -3, 0), Qt::AlignRight | Qt::AlignVCenter, text);
}

void DrawWindowLabels(QPainter& p) {
  p.setFont(SansFont(9, QFont::Bold));
  p.setPen(QColor(0xe0, 0x55, 0x4a));
  // The PV and SV labels sit in a narrow column (x 12 to 30), each centred on the height of its
  // own digit box.
  p.drawText(QRectF(12, panel::kPvBox.y, 18, panel::kPvBox.h), Qt::AlignCenter, "PV");
  p.setPen(QColor(0x52, 0xc4, 0x6a));
  p.drawText(QRectF(12, panel::kSvBox.y, 18, panel::kSvBox.h), Qt::AlignCenter, "SV");
  p.setFont(SansFont(10, QFont::Bold));
  p.setPen(QColor(0xc8, 0xcc, 0xd2));
  p.drawText(ToRectF(panel::kCMark), Qt::AlignCenter, QString::fromUtf8("\u00B0C"));
  p.drawText(ToRectF(panel::kFMark), Qt::AlignCenter, QString::fromUtf8("\u00B0F"));
}

void DrawLamp(QPainter& p, const panel::Rect& r, QColor lit) {
  const QRectF socket = ToRectF(r);
  QRadialGradient glow(socket.center(), r.w / 2.0, socket.center() - QPointF(1.5, 1.5));
  // An invalid QColor means off and gives a grey socket. Otherwise the lighter colour sits at a
  // focal point 1.5 up and left of centre, shading to the full colour at a radius of half the
  // socket width (4.5 for a 9-pixel lamp).
  glow.setColorAt(0, lit.isValid() ? lit.lighter(160) : QColor(0x6a, 0x6e, 0x74));
  glow.setColorAt(1, lit.isValid() ? lit : QColor(0x2a, 0x2d, 0x31));
  p.setPen(QPen(QColor(0x15, 0x16, 0x18), 1));
  p.setBrush(glow);
  p.drawEllipse(socket);
}

void DrawLampRow(QPainter& p, bool lit) {
  struct Labelled {
    panel::Rect lamp;
    const char* label;
    QColor onColour;
  };
  // Only OUT has an on colour. The other three hold invalid colours, so they stay dark even on a
  // lit panel.
  const Labelled lamps[] = {{panel::kAtLamp, "AT", {}},
                            {panel::kOutLamp, "OUT", QColor(0x3c, 0xd0, 0x5a)},
                            {panel::kAlm1Lamp, "ALM1", {}},
                            {panel::kAlm2Lamp, "ALM2", {}}};
  p.setFont(SansFont(8, QFont::DemiBold));
  for (const auto& l : lamps) {
    DrawLamp(p, l.lamp, lit ? l.onColour : QColor());
    p.setPen(QColor(0xd6, 0xd9, 0xde));
    // A 34-wide label box centred under the lamp, one pixel below it; for the AT lamp (x 24, w 9)
    // that is x 11.5 to 45.5.
    p.drawText(QRectF(l.lamp.x + l.lamp.w / 2.0 - 17, l.lamp.y + l.lamp.h + 1, 34, 11),
               Qt::AlignCenter, l.label);
  }
  DrawLamp(p, panel::kCLamp, lit ? QColor(0xf0, 0xa0, 0x20) : QColor());
  // The °F lamp is off on every panel, lit or not.
  DrawLamp(p, panel::kFLamp, QColor());
}

void DrawKeyGlyph(QPainter& p, const QRectF& key, int which) {
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0x26, 0x29, 0x2e));
  const QPointF c = key.center();
  QPainterPath glyph;
  if (which == 0) {
    p.setFont(SansFont(8, QFont::Bold));
    // Text is drawn with the pen, not the brush, so the colour has to be set as the pen again
    // after NoPen above.
    p.setPen(QColor(0x26, 0x29, 0x2e));
    p.drawText(key, Qt::AlignCenter, "SET");
    return;
  }
  // which is the key's position from DrawKeys: 0 is the SET text, 1 a left triangle, 2 a down
  // triangle, and any other value an up triangle. Each triangle spans 10 units around the key's
  // centre.
  if (which == 1) {  // shift (left arrow)
    glyph.moveTo(c + QPointF(-5, 0));
    glyph.lineTo(c + QPointF(3, -5));
    glyph.lineTo(c + QPointF(3, 5));
  } else if (which == 2) {  // down
    glyph.moveTo(c + QPointF(-5, -3));
    glyph.lineTo(c + QPointF(5, -3));
    glyph.lineTo(c + QPointF(0, 4));
  } else {  // up
    glyph.moveTo(c + QPointF(-5, 3));
    glyph.lineTo(c + QPointF(5, 3));
    glyph.lineTo(c + QPointF(0, -4));
  }
  glyph.closeSubpath();
  p.drawPath(glyph);
}

void DrawKeys(QPainter& p) {
  for (int i = 0; i < 4; ++i) {
    // Keys are 29 wide and 35 apart, so the fourth ends at 14.5 + 105 + 29 = 148.5.
    const QRectF key(14.5 + i * 35, 124.5, 29, 21);
    QLinearGradient cap(key.topLeft(), key.bottomLeft());
    cap.setColorAt(0, QColor(0xe9, 0xeb, 0xee));
    cap.setColorAt(1, QColor(0xb4, 0xb9, 0xc0));
    p.setPen(QPen(QColor(0x14, 0x15, 0x18), 1));
    p.setBrush(cap);
    p.drawRoundedRect(key, 3, 3);
    DrawKeyGlyph(p, key, i);
  }
  p.setFont(SansFont(7, QFont::Bold));
  p.setPen(QColor(0x9a, 0xa0, 0xa8));
  p.drawText(QRectF(0, 148, panel::kWidth, 11), Qt::AlignCenter, "VQR");
}

void DrawDropShadow(QPainter& p, const QRectF& r) {
  // Six layers with alpha 10 each, largest first and all offset 3 right and 5 down. The middle is
  // covered by all six layers and the outer rim by one, so the shadow fades outward.
  for (int i = 6; i > 0; --i) {
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 10));
    p.drawRoundedRect(r.adjusted(-i + 3, -i + 5, i + 3, i + 5), 4 + i, 4 + i);
  }
}

// One controller of the group, its front panel scaled into target.
void PlaceController(QPainter& p, const QRectF& target, const QString& pv, const QString& sv) {
  DrawDropShadow(p, target);
  p.save();
  p.translate(target.topLeft());
  // Fits the 163 x 162 panel into the target; for a side controller of 78 x 78 that is about 0.479
  // across and 0.481 down.
  p.scale(target.width() / panel::kWidth, target.height() / panel::kHeight);
  // Each placement draws a freshly made lit panel; the caller's SmoothPixmapTransform hint smooths
  // the scaled image.
  p.drawImage(QPointF(0, 0), FrontPanel(true, pv, sv));
  p.restore();
}

}  // namespace

QImage FrontPanel(bool lit, const QString& pv, const QString& sv) {
  // RGB32 has no alpha, and DrawBody paints every pixel first. The rest is layered back to front,
  // so the digits land on the glass and the lamps and keys on the face.
  QImage image(panel::kWidth, panel::kHeight, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  DrawBody(p);
  DrawDisplayWindow(p, lit);
  DrawWindowLabels(p);
  DrawDigits(p, panel::kPvBox, pv, QColor(0xff, 0x3b, 0x2f));
  DrawDigits(p, panel::kSvBox, sv, QColor(0x3c, 0xe0, 0x5a));
  DrawLampRow(p, lit);
  DrawKeys(p);
  return image;
}

QImage ControllerGroup() {
  QImage image(280, 150, QImage::Format_RGB32);
  QPainter p(&image);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  QLinearGradient backdrop(0, 0, 0, 150);
  backdrop.setColorAt(0, QColor(0xf4, 0xf7, 0xfa));
  // The hard change between 0.72 and 0.73 draws a bench edge at about y 108 of the 150 rows.
  backdrop.setColorAt(0.72, QColor(0xdc, 0xe3, 0xea));
  backdrop.setColorAt(0.73, QColor(0xc9, 0xd1, 0xda));
  backdrop.setColorAt(1, QColor(0xe6, 0xeb, 0xf0));
  p.fillRect(image.rect(), backdrop);
  PlaceController(p, QRectF(12, 40, 78, 78), "86.4", "90.0");
  PlaceController(p, QRectF(190, 40, 78, 78), "249", "250");
  // The centre controller is larger and set higher than the two 78 x 78 side ones, and it is drawn
  // last.
  PlaceController(p, QRectF(91, 14, 98, 97.5), "120.3", "120.0");
  p.setFont(SansFont(9, QFont::Bold));
  p.setPen(QColor(0x3b, 0x4a, 0x5c));
  p.drawText(QRectF(0, 126, 280, 16), Qt::AlignCenter, "VQR TEMPERATURE CONTROLLERS");
  return image;
}

}  // namespace vidava::art
