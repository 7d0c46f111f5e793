// Tool bar icons and the logo: flat shapes in one palette so the bar reads as one set.
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include "resources/Art.h"

namespace vidava::art {

namespace {

// Colours shared by the icons and the logo: the outlines take kNavy, and the accents take the
// others.
const QColor kNavy(0x1f, 0x3b, 0x5c);
const QColor kBlue(0x2d, 0x7d, 0xd2);
const QColor kRed(0xe0, 0x3c, 0x31);
const QColor kGreen(0x2e, 0xa0, 0x4a);
const QColor kPaper(0xf7, 0xf9, 0xfb);

// A new QImage holds uninitialised pixels, so it is filled transparent first. That way the parts
// an icon leaves unpainted show whatever lies behind it.
QImage Canvas() {
  QImage image(32, 32, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  return image;
}

// Each drawing calls this first. With antialiasing on, the .5 coordinates used below place 1-unit
// outlines on whole pixel rows and columns instead of smearing them over two.
void Prepare(QPainter& p) {
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
}

// Both end points share x = 0, so the colour changes only with y: light at top, dark at bottom.
QLinearGradient Vertical(double top, double bottom, QColor light, QColor dark) {
  QLinearGradient g(0, top, 0, bottom);
  g.setColorAt(0, light);
  g.setColorAt(1, dark);
  return g;
}

// A screen bezel shared by the monitor and tester icons.
void DrawScreen(QPainter& p, QColor glass) {
  p.setPen(QPen(kNavy, 1));
  // The bezel spans x 2.5 to 29.5 and y 3.5 to 23.5.
  p.setBrush(Vertical(3, 24, QColor(0x4a, 0x5d, 0x75), kNavy));
  p.drawRoundedRect(QRectF(2.5, 3.5, 27, 20), 2.5, 2.5);
  p.setPen(Qt::NoPen);
  p.setBrush(glass);
  // The glass has no outline and is inset 2.5 units inside the bezel on every side.
  p.drawRect(QRectF(5, 6, 22, 15));
  // A neck just below the bezel and a wider foot under it, both navy.
  p.setBrush(kNavy);
  p.drawRect(QRectF(13, 24, 6, 3));
  p.drawRoundedRect(QRectF(8.5, 26.5, 15, 3), 1.5, 1.5);
}

// The monitor icon in 32 x 32 design units; the program's icon scales it.
void DrawMonitor(QPainter& p) {
  Prepare(p);
  DrawScreen(p, QColor(0x0d, 0x14, 0x1c));
  // Two right-aligned readings, red above and green below, the colours the front panel uses for
  // its PV and SV digits.
  QFont digits("DejaVu Sans Mono");
  digits.setPixelSize(8);
  digits.setBold(true);
  p.setFont(digits);
  p.setPen(kRed);
  p.drawText(QRectF(5, 5.5, 21, 8), Qt::AlignRight | Qt::AlignVCenter, "125");
  p.setPen(QColor(0x4c, 0xe0, 0x6c));
  p.drawText(QRectF(5, 13, 21, 8), Qt::AlignRight | Qt::AlignVCenter, "120");
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xff, 0xb0, 0x20));
  p.drawEllipse(QPointF(8, 9.5), 1.5, 1.5);
}

}  // namespace

QImage ProtocolIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  Prepare(p);
  // A D-sub serial connector: the trapezoid shell with two rows of pins.
  QPainterPath shell;
  shell.moveTo(3.5, 9.5);
  shell.lineTo(28.5, 9.5);
  shell.lineTo(25.5, 22.5);
  shell.lineTo(6.5, 22.5);
  shell.closeSubpath();
  p.setPen(QPen(kNavy, 1.2));
  p.setBrush(Vertical(9, 23, QColor(0xd5, 0xdc, 0xe4), QColor(0x93, 0x9f, 0xad)));
  p.drawPath(shell);
  p.setPen(Qt::NoPen);
  p.setBrush(kNavy);
  // The upper row has five pins 3.75 apart, from x 8.5 to 23.5. The lower row's four start at
  // 10.4, close to halfway between the upper ones, and end at 21.65.
  for (int i = 0; i < 5; ++i) p.drawEllipse(QPointF(8.5 + i * 3.75, 13.5), 1.3, 1.3);
  for (int i = 0; i < 4; ++i) p.drawEllipse(QPointF(10.4 + i * 3.75, 18.5), 1.3, 1.3);
  // Screw posts.
  p.setBrush(kBlue);
  p.drawEllipse(QPointF(2.5, 16), 2, 2);
  p.drawEllipse(QPointF(29.5, 16), 2, 2);
  // Cable leaving the connector.
  p.setPen(QPen(kBlue, 3, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(16, 23), QPointF(16, 30));
  return image;
}

QImage MonitorIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  DrawMonitor(p);
  return image;
}

// The same drawing as MonitorIcon, scaled by size / 32; for example, size 256 makes every design
// unit 8 pixels. The image is filled transparent here because Canvas only makes 32 x 32.
QImage ProgramIcon(int size) {
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  p.scale(size / 32.0, size / 32.0);
  DrawMonitor(p);
  return image;
}

QImage RecorderIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  Prepare(p);
  // Chart paper with a grid and two traces.
  p.setPen(QPen(kNavy, 1));
  p.setBrush(kPaper);
  p.drawRoundedRect(QRectF(2.5, 3.5, 27, 25), 2, 2);
  p.setPen(QPen(QColor(0xc4, 0xd2, 0xe0), 1));
  // Vertical lines fall at x 8.5 to 28.5 and horizontal lines at y 9.5 to 24.5, every 5 units
  // inside the paper.
  for (int x = 8; x < 29; x += 5) p.drawLine(QPointF(x + 0.5, 5), QPointF(x + 0.5, 27));
  for (int y = 9; y < 28; y += 5) p.drawLine(QPointF(4, y + 0.5), QPointF(28, y + 0.5));
  QPainterPath red;
  red.moveTo(4, 22);
  red.cubicTo(9, 22, 10, 9, 16, 11);
  red.cubicTo(21, 13, 23, 8, 28, 8);
  // Without this the open trace paths would be filled with the paper brush as well as stroked.
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(red);
  QPainterPath blue;
  blue.moveTo(4, 25);
  blue.cubicTo(10, 25, 12, 17, 17, 18);
  blue.cubicTo(22, 19, 24, 15, 28, 15);
  p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawPath(blue);
  return image;
}

QImage TesterIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  Prepare(p);
  DrawScreen(p, QColor(0xe8, 0xf4, 0xfc));
  // A command prompt: chevron and a frame start character.
  p.setPen(QPen(kNavy, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.setBrush(Qt::NoBrush);
  QPainterPath chevron;
  chevron.moveTo(8, 9.5);
  chevron.lineTo(12, 13.5);
  chevron.lineTo(8, 17.5);
  p.drawPath(chevron);
  p.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::RoundCap));
  p.drawLine(QPointF(15, 17.5), QPointF(23, 17.5));
  p.setPen(Qt::NoPen);
  p.setBrush(kGreen);
  p.drawEllipse(QPointF(16.5, 10.5), 1.4, 1.4);
  p.drawEllipse(QPointF(16.5, 14), 1.4, 1.4);
  return image;
}

QImage TuningIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  Prepare(p);
  DrawScreen(p, QColor(0xe8, 0xf4, 0xfc));
  // A set-value step and the PV answering it with a little overshoot.
  p.setPen(QPen(kGreen, 1.5, Qt::DashLine));
  // The set value steps up from y 18 to y 10 at x 11 (a smaller y is higher). The red PV rises
  // from x 12, passes the step to y 8.5 and settles back at y 10.
  p.drawPolyline(QPolygonF({QPointF(6, 18), QPointF(11, 18), QPointF(11, 10), QPointF(26, 10)}));
  QPainterPath pv;
  pv.moveTo(6, 18.5);
  pv.lineTo(12, 18.5);
  pv.cubicTo(14, 10, 15, 7, 18, 8.5);
  pv.cubicTo(20, 9.5, 21, 10.5, 26, 10);
  p.setPen(QPen(kRed, 2, Qt::SolidLine, Qt::RoundCap));
  // DrawScreen leaves a navy brush set, which drawPath would otherwise use to fill the curve.
  p.setBrush(Qt::NoBrush);
  p.drawPath(pv);
  return image;
}

QImage ExitIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  Prepare(p);
  // An open door with an arrow leaving it.
  p.setPen(QPen(kNavy, 1.2));
  p.setBrush(QColor(0xe3, 0xe8, 0xee));
  // The empty frame; the door path below is hinged on its left edge.
  p.drawRect(QRectF(4.5, 3.5, 15, 25));
  QPainterPath door;
  // The free edge at x 13.5 runs from y 6.5 to 30.5, lower than the frame's 3.5 to 28.5, so the
  // door looks swung open.
  door.moveTo(4.5, 3.5);
  door.lineTo(13.5, 6.5);
  door.lineTo(13.5, 30.5);
  door.lineTo(4.5, 28.5);
  door.closeSubpath();
  p.setBrush(Vertical(3, 30, QColor(0x8a, 0x5a, 0x3c), QColor(0x5e, 0x3b, 0x26)));
  p.drawPath(door);
  p.setPen(Qt::NoPen);
  p.setBrush(QColor(0xf0, 0xc8, 0x50));
  p.drawEllipse(QPointF(11.5, 18), 1.2, 1.2);
  p.setPen(QPen(kRed, 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  p.drawLine(QPointF(17, 16), QPointF(28, 16));
  QPainterPath head;
  head.moveTo(23.5, 11.5);
  head.lineTo(28, 16);
  head.lineTo(23.5, 20.5);
  // The brush is still the knob's yellow, so it is dropped to keep the two strokes of the arrow
  // head from being filled as a triangle.
  p.setBrush(Qt::NoBrush);
  p.drawPath(head);
  return image;
}

QImage AboutIcon() {
  QImage image = Canvas();
  QPainter p(&image);
  Prepare(p);
  // The centre sits up and left of the disc's centre (16, 16), so the lighter colour falls toward
  // the top left.
  QRadialGradient disc(QPointF(12, 10), 18);
  disc.setColorAt(0, kBlue.lighter(130));
  disc.setColorAt(1, kBlue.darker(130));
  p.setPen(QPen(kNavy, 1));
  p.setBrush(disc);
  p.drawEllipse(QRectF(2.5, 2.5, 27, 27));
  p.setPen(Qt::NoPen);
  p.setBrush(Qt::white);
  // An i in white: the dot, the stem, a foot across its base and a serif at its top left.
  p.drawEllipse(QPointF(16, 9.5), 2.2, 2.2);
  p.drawRoundedRect(QRectF(14, 13.5, 4, 11), 1, 1);
  p.drawRect(QRectF(12, 22.5, 8, 2));
  p.drawRect(QRectF(12, 13.5, 4, 2));
  return image;
}

QImage Logo() {
  QImage image(90, 43, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  Prepare(p);
  // A thermometer beside the product letters.
  p.setPen(QPen(kNavy, 1.5));
  p.setBrush(Qt::white);
  // The tube ends at y 32, inside the bulb of radius 6 around (11, 34).
  p.drawRoundedRect(QRectF(7, 4, 8, 28), 4, 4);
  p.setBrush(kRed);
  p.drawEllipse(QPointF(11, 34), 6, 6);
  p.setPen(Qt::NoPen);
  // The red column has no pen, so it runs into the bulb without an outline between them.
  p.drawRect(QRectF(9.5, 14, 3, 18));
  QFont letters("DejaVu Sans");
  letters.setPixelSize(24);
  letters.setBold(true);
  p.setFont(letters);
  p.setPen(kNavy);
  p.drawText(QRectF(22, 2, 66, 28), Qt::AlignLeft | Qt::AlignVCenter, "VQR");
  QFont small("DejaVu Sans");
  small.setPixelSize(8);
  small.setBold(true);
  p.setFont(small);
  p.setPen(kBlue);
  p.drawText(QRectF(22, 29, 66, 11), Qt::AlignLeft | Qt::AlignVCenter, "CONTROLS");
  return image;
}

}  // namespace vidava::art
