// Building and placing the Monitor's controls. Everything is drawn for an 800-pixel screen and
// scaled by ScaleWidth() / 800, centred on a screen wider than 4:3.
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>

#include "monitor/Gauge.h"
#include "monitor/PanelImage.h"
#include "monitor/ParameterEditor.h"
#include "monitor/Shape.h"
#include "monitor/SlotFormat.h"
#include "monitor/VQRMON.h"
#include "resources/PanelGeometry.h"
#include "ui/Jpeg.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava::monitor {
namespace {

// Design geometry of slot 1; slot n lies SlotPitch * (n - 1) further right.
constexpr int SlotPitch = 200;
// Picture of slot 1 in design pixels; every other slot control is placed relative to the same slot
// origin.
constexpr QRect ImageRect{25, 40, 150, 149};
constexpr int RingOffset = 23;  // the ring's left edge lies this far left of the picture
// The ring reaches this far above and below the picture. At scale 1, PlaceRing turns the 150x149
// picture at (25, 40) into a 196x181 ring at (2, 24).
constexpr int RingOverhang = 16;
constexpr QRect PanelRect{22, 208, 58, 22};
constexpr QRect ComAddrRect{84, 208, 52, 22};
constexpr QRect ShapeBGRect{146, 206, 26, 26};
// The lamp fills the navy square shrunk by this on every side: 26 design pixels become 18.
constexpr int RunLEDInset = 4;
constexpr QRect RunBtRect{22, 238, 76, 24};
constexpr QRect StopBtRect{102, 238, 76, 24};
constexpr QRect OutLBRect{22, 270, 34, 16};
constexpr QRect OutQtyRect{58, 270, 120, 16};
constexpr QRect DebugMessRect{0, 294, 800, 24};
// These three are children of the counter strip, so their rectangles are relative to that strip
// and are only scaled; the strip itself gets the screen placement.
constexpr QRect DoCntRect{22, 3, 60, 18};
constexpr QRect ErrCntRect{86, 3, 60, 18};
constexpr QRect ErrClearBtRect{154, 4, 16, 16};
constexpr QRect ErrMessRect{22, 324, 220, 22};
// The slots stay in the top 360 design pixels; the parameter editor takes the room below.
constexpr QRect ExitBt2Rect{698, 322, 80, 28};
// Below the 360-pixel line, in the editor's area.
constexpr QRect DrawBtRect{638, 546, 156, 26};
constexpr int DigitPixels = 32;
// The digit width plus this slack must fit the box, or DigitPixelSize tries a smaller size.
constexpr int DigitBoxSlack = 6;  // the line edit's own text margins and cursor room

// A rectangle of the panel picture, in the pixels of the picture as it is shown.
QRect OnPicture(const panel::Rect& r, const QSize& shown) {
  // Scales a rectangle from picture coordinates (panel::kWidth by panel::kHeight) to the shown
  // size. Multiplying before dividing keeps precision; the integer division truncates toward the
  // top left.
  const int w = shown.width(), h = shown.height();
  return QRect(r.x * w / panel::kWidth, r.y * h / panel::kHeight, r.w * w / panel::kWidth,
               r.h * h / panel::kHeight);
}

// SlotName("Edit", 2, "P") gives "Edit2P".
QString SlotName(const char* base, int slot, const char* suffix = "") {
  return QString("%1%2%3").arg(base).arg(slot).arg(suffix);
}

// A read-only value display laid over the panel picture, with no frame, no focus and no margins.
QLineEdit* DigitBox(QWidget* parent, const QColor& color) {
  auto* edit = new QLineEdit(parent);
  edit->setReadOnly(true);
  edit->setFrame(false);
  // Keeps Tab from stopping on the digits.
  edit->setFocusPolicy(Qt::NoFocus);
  // A click on the digits selects the slot like a click anywhere else on its picture.
  edit->setAttribute(Qt::WA_TransparentForMouseEvents);
  edit->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  // With margins and padding at zero, DigitBoxSlack covers all the room the edit takes besides the
  // text.
  edit->setTextMargins(0, 0, 0, 0);
  edit->setStyleSheet(QString("QLineEdit { background: black; color: %1; border: none; "
                              "padding: 0px; }")
                          .arg(color.name()));
  QFont font = edit->font();
  font.setBold(true);
  edit->setFont(font);
  return edit;
}

// 32-pixel digits at design size, made smaller where the widest value would not fit its box
// (a clipped leading digit would show a wrong value).
int DigitPixelSize(QFont font, const QSize& box) {
  static const QStringList widest{"2345.6", "-999.9", " - 99.9", " -   0.1"};
  // Starts at the scaled 32 pixels but never taller than the box, and never below 1.
  int pixels = std::max(1, std::min(Scaled(DigitPixels), box.height()));
  // Shrinks one pixel at a time until the widest sample plus the slack fits. For a 100-pixel-wide
  // box, the samples must be at most 94 pixels wide. At 1 pixel the loop stops whether or not the
  // text fits.
  for (; pixels > 1; --pixels) {
    font.setPixelSize(pixels);
    const QFontMetrics metrics(font);
    int width = 0;
    // The samples are measured one by one, since their widths differ from font to font.
    for (const QString& text : widest) width = std::max(width, metrics.horizontalAdvance(text));
    if (width + DigitBoxSlack <= box.width()) break;
  }
  return pixels;
}

// A grey circle with a black outline: a lamp that is off.
TShape* Lamp(QWidget* parent) {
  auto* lamp = new TShape(TShape::Kind::Circle, parent);
  lamp->SetBrushColor(colors::Grey);
  lamp->SetPenColor(Qt::black);
  return lamp;
}

}  // namespace

void TVQR2::CreateControls() {
  CreateWindowControls();
  // Loaded once and handed to every slot.
  const QImage face = LoadPicture(":/pictures/panel.jpg");  // the same picture in every slot
  for (int slot = 1; slot <= SlotCount; ++slot) CreateSlotControls(slot, face);
  // The editor is needed before DrawBt, which takes its small font.
  editor_ = std::make_unique<ParameterEditor>(*this, *engine_);
  DrawBt = Named(new QPushButton("View Record", this), "DrawBt");
  DrawBt->setFont(editor_->SmallFont());
  // Created after the slots and the editor: Tab walks them first and ends on Exit, and focus
  // opens on slot 1.
  ExitBt2 = Named(new QPushButton("Exit", this), "ExitBt2");
  CreateChart();
  // SelPanel is created before every slot widget, so later siblings would cover it; raising it
  // keeps the ring drawn on top.
  SelPanel->raise();
}

void TVQR2::CreateWindowControls() {
  // A hollow ellipse drawn around the selected picture. It is silver here, and SelectSlot makes it
  // lime for a connected slot.
  SelPanel = Named(new TShape(TShape::Kind::Ellipse, this), "SelPanel", "Selected slot");
  SelPanel->SetHollow(true);
  SelPanel->SetPenWidth(5);
  SelPanel->SetPenColor(colors::Silver);

  ErrMess = Named(new QLabel(" No Error", this), "ErrMess", "No Error");
  ErrMess->setAutoFillBackground(true);
  QFont bold = ErrMess->font();
  bold.setBold(true);
  ErrMess->setFont(bold);

  // Parent of each slot's request and error counters.
  DebugMess = Named(new QWidget(this), "DebugMess", "Request and error counters");
  DebugMess->setAutoFillBackground(true);
  QPalette strip = DebugMess->palette();
  strip.setColor(QPalette::Window, QColor(230, 230, 230));
  DebugMess->setPalette(strip);

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  // One tick a second; ConnectSlot starts it, and ShowCancelled stops it once no slot is left
  // connected.
  Timer1->setInterval(1000);
}

void TVQR2::CreateSlotControls(int slot, const QImage& face) {
  Image[slot] = Named(new PanelImage(face, this), SlotName("Image", slot),
                      SlotName("Controller of slot ", slot));
  // Carries the slot number for handlers that take a tag.
  Image[slot]->Tag = slot;

  Panel[slot] = Named(new QLabel("Address", this), SlotName("Panel", slot));
  Panel[slot]->setAlignment(Qt::AlignCenter);
  Panel[slot]->setFrameStyle(QFrame::Panel | QFrame::Raised);

  ComAddr[slot] =
      Named(new QSpinBox(this), SlotName("ComAddr", slot), SlotName("Address of slot ", slot));
  // One byte of station address; 1 matches the initial SlotAddress entries.
  ComAddr[slot]->setRange(0, 255);
  ComAddr[slot]->setValue(1);
  Panel[slot]->setBuddy(ComAddr[slot]);

  RunBt[slot] = Named(new QPushButton("Connect", this), SlotName("RunBt", slot),
                      SlotName("Connect slot ", slot));
  StopBt[slot] = Named(new QPushButton("Cancel", this), SlotName("StopBt", slot),
                       SlotName("Cancel slot ", slot));

  // The navy square that backs RunLED.
  ShapeBG[slot] = Named(new TShape(TShape::Kind::RoundSquare, this), SlotName("ShapeBG", slot));
  ShapeBG[slot]->SetBrushColor(colors::Navy);
  ShapeBG[slot]->SetPenColor(colors::Navy);
  RunLED[slot] =
      Named(Lamp(this), SlotName("RunLED", slot), SlotName("Communication of slot ", slot));

  OutLB[slot] = Named(new QLabel("OUT", this), SlotName("OutLB", slot));
  OutLB[slot]->setAlignment(Qt::AlignCenter);
  OutLB[slot]->setStyleSheet(
      QString("QLabel { color: white; background: %1; }").arg(colors::Navy.name()));
  OutQty[slot] =
      Named(Gauge(this), SlotName("OutQty", slot), SlotName("Output level of slot ", slot));

  // Children of the counter strip, so they are placed within it.
  DoCnt[slot] = Named(new QLabel("0", DebugMess), SlotName("DoCnt", slot),
                      SlotName("Requests of slot ", slot));
  ErrCnt[slot] = Named(new QLabel("0", DebugMess), SlotName("ErrCnt", slot),
                       SlotName("Errors of slot ", slot));
  ErrClearBt[slot] = Named(new TShape(TShape::Kind::Circle, DebugMess),
                           SlotName("ErrClearBt", slot), SlotName("Clear counters of slot ", slot));
  ErrClearBt[slot]->SetBrushColor(colors::Teal);
  ErrClearBt[slot]->setCursor(Qt::PointingHandCursor);
  // Needs Image[slot], created above, as the parent of the overlays.
  CreateSlotOverlays(slot);
}

void TVQR2::CreateSlotOverlays(int slot) {
  // Parented by the picture, so the overlays move with it and sit over it.
  QWidget* face = Image[slot];
  EditP[slot] = Named(DigitBox(face, colors::Red), SlotName("Edit", slot, "P"),
                      SlotName("PV of slot ", slot));
  EditS[slot] = Named(DigitBox(face, colors::Lime), SlotName("Edit", slot, "S"),
                      SlotName("SV of slot ", slot));
  AT[slot] = Named(Lamp(face), SlotName("AT", slot), SlotName("Auto-tuning of slot ", slot));
  OUT[slot] = Named(Lamp(face), SlotName("OUT", slot), SlotName("Output of slot ", slot));
  ALM1[slot] = Named(Lamp(face), SlotName("ALM1", slot), SlotName("Alarm 1 of slot ", slot));
  ALM2[slot] = Named(Lamp(face), SlotName("ALM2", slot), SlotName("Alarm 2 of slot ", slot));
  CDEG[slot] = Named(Lamp(face), SlotName("CDEG", slot), SlotName("Degrees C of slot ", slot));
  FDEG[slot] = Named(Lamp(face), SlotName("FDEG", slot), SlotName("Degrees F of slot ", slot));
}

// Slots come first: PlaceRing reads the picture geometry that LayoutSlot sets.
void TVQR2::Layout() {
  for (int slot = 1; slot <= SlotCount; ++slot) LayoutSlot(slot);
  ErrMess->setGeometry(ContentRect(ErrMessRect));
  DebugMess->setGeometry(ContentRect(DebugMessRect));
  ExitBt2->setGeometry(ContentRect(ExitBt2Rect));
  editor_->Layout();
  DrawBt->setGeometry(ContentRect(DrawBtRect));
  // The ring follows the engine's selected slot each time the window is laid out.
  PlaceRing(engine_->SelectedSlot());
}

void TVQR2::PlaceRing(int slot) {
  const QRect image = Image[slot]->geometry();
  const int offset = Scaled(RingOffset), overhang = Scaled(RingOverhang);
  // Widens the picture by offset on each side and by overhang above and below.
  SelPanel->setGeometry(image.x() - offset, image.y() - overhang, image.width() + 2 * offset,
                        image.height() + 2 * overhang);
}

void TVQR2::LayoutSlot(int slot) {
  // Slot 3 lies 400 design pixels right of slot 1.
  const int dx = SlotPitch * (slot - 1);
  Image[slot]->setGeometry(ContentRect(ImageRect.translated(dx, 0)));
  Panel[slot]->setGeometry(ContentRect(PanelRect.translated(dx, 0)));
  ComAddr[slot]->setGeometry(ContentRect(ComAddrRect.translated(dx, 0)));
  ShapeBG[slot]->setGeometry(ContentRect(ShapeBGRect.translated(dx, 0)));
  const int inset = Scaled(RunLEDInset);
  // Derived from ShapeBG's new geometry, so ShapeBG must be placed first.
  RunLED[slot]->setGeometry(ShapeBG[slot]->geometry().adjusted(inset, inset, -inset, -inset));
  RunBt[slot]->setGeometry(ContentRect(RunBtRect.translated(dx, 0)));
  StopBt[slot]->setGeometry(ContentRect(StopBtRect.translated(dx, 0)));
  OutLB[slot]->setGeometry(ContentRect(OutLBRect.translated(dx, 0)));
  OutQty[slot]->setGeometry(ContentRect(OutQtyRect.translated(dx, 0)));
  DoCnt[slot]->setGeometry(ScaledRect(DoCntRect.translated(dx, 0)));
  ErrCnt[slot]->setGeometry(ScaledRect(ErrCntRect.translated(dx, 0)));
  ErrClearBt[slot]->setGeometry(ScaledRect(ErrClearBtRect.translated(dx, 0)));
  // Keeps the lamp above its backing square.
  RunLED[slot]->raise();
  // Last, because the overlays read the picture size set above.
  LayoutOverlays(slot);
}

void TVQR2::LayoutOverlays(int slot) {
  // The picture size just set by LayoutSlot, in widget pixels.
  const QSize shown = Image[slot]->size();
  EditP[slot]->setGeometry(OnPicture(panel::kPvBox, shown));
  EditS[slot]->setGeometry(OnPicture(panel::kSvBox, shown));
  // One size, measured on the PV box, is applied to both boxes so the PV and SV digits match.
  const int pixels = DigitPixelSize(EditP[slot]->font(), EditP[slot]->size());
  for (QLineEdit* edit : {EditP[slot], EditS[slot]}) {
    QFont font = edit->font();
    font.setPixelSize(pixels);
    edit->setFont(font);
  }
  // The lamps sit on the picture's own lamp positions, scaled like the digit boxes.
  AT[slot]->setGeometry(OnPicture(panel::kAtLamp, shown));
  OUT[slot]->setGeometry(OnPicture(panel::kOutLamp, shown));
  ALM1[slot]->setGeometry(OnPicture(panel::kAlm1Lamp, shown));
  ALM2[slot]->setGeometry(OnPicture(panel::kAlm2Lamp, shown));
  CDEG[slot]->setGeometry(OnPicture(panel::kCLamp, shown));
  FDEG[slot]->setGeometry(OnPicture(panel::kFLamp, shown));
}

}  // namespace vidava::monitor
