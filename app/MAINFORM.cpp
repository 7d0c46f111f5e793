/*
 * Builds the main window and enforces that only one tool communicates at a time. The constructor
 * creates the menu, then the white client area holding the picture, the tool bar and the hidden
 * tester panel. It routes this window's own serial link to that panel and finally sizes everything
 * from the screen. SetToolWindows must run before the window is first shown or any entry is used,
 * because FormShow, every open action and OthersClosed dereference the tool pointers. Each open
 * action asks OthersClosed whether any other port is open, then restores and raises that tool; the
 * tester instead runs inside this window.
 */
#include "app/MAINFORM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QMenuBar>
#include <QRegularExpression>
#include <QScreen>
#include <QToolBar>
#include <QToolButton>

#include "app/VQRHELP.h"
#include "app/VQRSET.h"
#include "monitor/VQRMON.h"
#include "recorder/VQRREC.h"
#include "serial/ISerialLink.h"
#include "tester/TesterPanel.h"
#include "tuner/VQRTUNE.h"
#include "ui/DialogService.h"
#include "ui/ErrorBox.h"
#include "ui/Jpeg.h"
#include "ui/Naming.h"
#include "ui/Screen.h"

namespace vidava {

namespace {

// Shorthand for ScaledMain, applied to every design-time position and size in FormCreate.
int S(int design) {
  return ScaledMain(design);
}

QAction* NamedAction(QAction* action, const QString& name) {
  action->setObjectName(name);
  return action;
}

// A tool the user had minimised comes back as it was, maximised or not.
void BringForward(QWidget* window) {
  window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
  window->show();
  window->raise();
  window->activateWindow();
}

// The settings dialog gets its own wording; the three tools and the tester share the second text.
const QString kBusyForSettings = "Please close communication program first !";
const QString kBusyForTool = "Please close other communication program first !";

}  // namespace

// Order matters: CreateClientControls makes TESTPL, which the trigger callback and the closed
// connection below use, and FormCreate sizes controls made by both earlier steps.
TVQR0::TVQR0(std::unique_ptr<ISerialLink> link, QWidget* parent)
    : QMainWindow(parent), link_(std::move(link)) {
  Named(this, "TVQR0");
  setWindowTitle("VQR COMMUNICATION PROGRAM");
  setWindowIcon(QIcon(":/icons/monitor.png"));
  // The icon order is the index AddToolButton takes: protocol 0, monitor 1, recorder 2, tester 3,
  // exit 4, about 5, tuning 6. So Tuning, placed before Exit on the tool bar, still uses index 6.
  for (const char* name : {"protocol", "monitor", "recorder", "tester", "exit", "about", "tuning"})
    ImageList1.append(QIcon(QString(":/icons/%1.png").arg(name)));
  CreateMenu();
  CreateClientControls();
  // This window's own link serves only the tester, so every event it raises goes to the panel.
  link_->SetOnTrigger([this](ISerialLink* cp, uint16_t msg, uint16_t handle, uint16_t data) {
    TESTPL->SerialLink1Trigger(cp, msg, handle, data);
  });
  connect(TESTPL, &tester::TesterPanel::closed, this, &TVQR0::TesterClosed);
  FormCreate();
}

TVQR0::~TVQR0() = default;

void TVQR0::SetToolWindows(const ToolWindows& tools) {
  // Only pointers are kept; Application owns the windows themselves.
  tools_ = tools;
  // The settings dialog's bus scan holds a port too: only while no tool holds one.
  tools_.settings->ToolPortOpen = [this] { return !OthersClosed(&tools_.settings->ScanLink()); };
}

void TVQR0::CreateMenu() {
  MainMenu1 = Named(menuBar(), "MainMenu1");
  PROTOCOL1 = NamedAction(MainMenu1->addAction("PROTOCOL"), "PROTOCOL1");
  FUNCTION1 = Named(MainMenu1->addMenu("CONNECT"), "FUNCTION1");
  MONITOR1 = NamedAction(FUNCTION1->addAction("MONITOR"), "MONITOR1");
  RECODER1 = NamedAction(FUNCTION1->addAction("RECODER"), "RECODER1");
  ESTER1 = NamedAction(FUNCTION1->addAction("TESTER"), "ESTER1");
  TUNING1 = NamedAction(FUNCTION1->addAction("TUNING"), "TUNING1");
  EXIT1 = NamedAction(MainMenu1->addAction("EXIT"), "EXIT1");
  ABOUT1 = NamedAction(MainMenu1->addAction("ABOUT"), "ABOUT1");
  connect(PROTOCOL1, &QAction::triggered, this, &TVQR0::SetCommunication1Click);
  connect(MONITOR1, &QAction::triggered, this, &TVQR0::Monitor1Click);
  connect(RECODER1, &QAction::triggered, this, &TVQR0::Recorder1Click);
  connect(ESTER1, &QAction::triggered, this, &TVQR0::ToolButton5Click);
  connect(TUNING1, &QAction::triggered, this, &TVQR0::Tuning1Click);
  connect(EXIT1, &QAction::triggered, this, &TVQR0::Exit1Click);
  connect(ABOUT1, &QAction::triggered, this, &TVQR0::About1Click);
}

// The tool bar lies on the white client area like the picture, so that every control's
// design position counts from the same corner.
void TVQR0::CreateClientControls() {
  auto* client = Named(new QWidget(this), "ClientArea");
  client->setAutoFillBackground(true);
  QPalette white = client->palette();
  white.setColor(QPalette::Window, Qt::white);
  client->setPalette(white);
  setCentralWidget(client);
  Image1 = Named(new QLabel(client), "Image1");
  Image1->setAccessibleName("Photograph of VQR temperature controllers");
  // This is a child of the client area rather than a QMainWindow tool bar, so no layout places it;
  // resizeEvent sets its geometry.
  ToolBar1 = Named(new QToolBar(client), "ToolBar1");
  CreateToolBar();
  TESTPL = Named(new tester::TesterPanel(*link_, client), "TESTPL");
  TESTPL->hide();
}

void TVQR0::CreateToolBar() {
  ToolBar1->setMovable(false);
  ToolBar1->setIconSize(QSize(32, 32));
  // Dividers are named ToolButtonN too, so FormCreate's name pattern sizes them along with the
  // buttons.
  AddDivider("ToolButton1");
  ToolButton2 = AddToolButton("ToolButton2", 0, "VQR COM PROTOCOL", &TVQR0::SetCommunication1Click);
  ToolButton2->setText("VQR PROTOCOL");
  AddDivider("ToolButton9");
  ToolButton3 = AddToolButton("ToolButton3", 1, "VQR MONITOR", &TVQR0::Monitor1Click);
  ToolButton4 = AddToolButton("ToolButton4", 2, "VQR RECODER", &TVQR0::Recorder1Click);
  ToolButton5 = AddToolButton("ToolButton5", 3, "SINGLE COMMAND TEST", &TVQR0::ToolButton5Click);
  ToolButton11 = AddToolButton("ToolButton11", 6, "VQR LOOP TUNING", &TVQR0::Tuning1Click);
  AddDivider("ToolButton10");
  ToolButton6 = AddToolButton("ToolButton6", 4, "EXIT PROGRAM", &TVQR0::Exit1Click);
  ToolButton7 = AddToolButton("ToolButton7", 5, "ABOUT THIS PROGRAM", &TVQR0::About1Click);
  AddDivider("ToolButton12");
}

QToolButton* TVQR0::AddToolButton(const QString& name, int imageIndex, const QString& hint,
                                  void (TVQR0::*handler)()) {
  auto* button = Named(new QToolButton(ToolBar1), name);
  button->setIcon(ImageList1.value(imageIndex));
  button->setIconSize(QSize(32, 32));
  button->setText(hint);
  button->setToolTip(hint);
  button->setAccessibleName(hint);
  button->setAutoRaise(true);
  button->setToolButtonStyle(Qt::ToolButtonIconOnly);
  ToolBar1->addWidget(button);
  connect(button, &QToolButton::clicked, this, handler);
  return button;
}

void TVQR0::AddDivider(const QString& name) {
  auto* divider = Named(new QFrame(ToolBar1), name);
  divider->setFrameShape(QFrame::VLine);
  divider->setFrameShadow(QFrame::Sunken);
  ToolBar1->addWidget(divider);
}

void TVQR0::FormCreate() {
  // The tool windows, created after this one, scale themselves by ScreenWidth, which is why
  // CreateWindows makes this window first.
  ScreenWidth = screen()->geometry().width();
  ScreenHeight = screen()->geometry().height();
  // The design size is 572 by 414. The tool-bar items below are 39 by 38 for buttons and 10 by 38
  // for dividers, all passed through S.
  resize(S(572), S(414));
  // Buttons and dividers grow with the screen; the icons keep their 32 pixels and stay sharp.
  for (auto* item : ToolBar1->findChildren<QWidget*>(QRegularExpression("^ToolButton")))
    item->setFixedSize(S(item->inherits("QToolButton") ? 39 : 10), S(38));
  const QImage picture = LoadPicture(":/pictures/group.jpg");
  Image1->setPixmap(QPixmap::fromImage(picture));
  // Only the position scales; the label takes the picture's own pixel size, so the picture is not
  // stretched.
  Image1->setGeometry(S(271), S(133), picture.width(), picture.height());
  TESTPL->setGeometry(S(255), S(120), S(353), S(230));
}

void TVQR0::resizeEvent(QResizeEvent* event) {
  QMainWindow::resizeEvent(event);
  // No layout manages the tool bar, so every resize stretches it to the client width at its
  // preferred height.
  ToolBar1->setGeometry(0, 0, centralWidget()->width(), ToolBar1->sizeHint().height());
}

void TVQR0::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // showEvent runs again on each re-show, but the settings load only the first time.
  if (settingsLoaded_) return;
  settingsLoaded_ = true;
  // Queued, so that an error box about the file appears over the window already on screen.
  QMetaObject::invokeMethod(this, &TVQR0::FormShow, Qt::QueuedConnection);
}

// An unreadable settings file is reported; the window opens all the same with the defaults.
void TVQR0::FormShow() {
  try {
    tools_.settings->LoadSettings();
  } catch (const std::exception& error) {
    ShowErrorBox(error, this);
  }
}

void TVQR0::closeEvent(QCloseEvent* event) {
  // Accepting and then quitting ends the whole program, tool windows included, rather than only
  // closing this window.
  event->accept();
  Exit1Click();
}

// Five links are checked: this window's (the tester's), the Monitor's, the Recorder's, Tuning's
// and the settings scan's. Skipping the caller's own link lets a tool with an open port be raised
// again. For example, with the Monitor's port open, Monitor passes its own link and gets true,
// while Recorder meets the open Monitor link and gets false.
bool TVQR0::OthersClosed(const ISerialLink* own) const {
  for (const ISerialLink* link :
       {link_.get(), &tools_.monitor->SerialLink1(), &tools_.recorder->SerialLink1(),
        &tools_.tuner->SerialLink1(), &tools_.settings->ScanLink()})
    if (link != own && link->Open()) return false;
  return true;
}

void TVQR0::SetCommunication1Click() {
  if (!OthersClosed(&tools_.settings->ScanLink()))
    return Dialogs().Message(this, kBusyForSettings, "Message");
  BringForward(tools_.settings);
}

void TVQR0::Monitor1Click() {
  if (!OthersClosed(&tools_.monitor->SerialLink1()))
    return Dialogs().Message(this, kBusyForTool, "Message");
  BringForward(tools_.monitor);
}

void TVQR0::Recorder1Click() {
  if (!OthersClosed(&tools_.recorder->SerialLink1()))
    return Dialogs().Message(this, kBusyForTool, "Message");
  BringForward(tools_.recorder);
}

void TVQR0::Tuning1Click() {
  if (!OthersClosed(&tools_.tuner->SerialLink1()))
    return Dialogs().Message(this, kBusyForTool, "Message");
  BringForward(tools_.tuner);
}

// The tester runs inside this window. The picture makes room for the panel, and the tool bar stays
// disabled until the panel's closed signal reaches TesterClosed. The panel starts with the
// settings dialog's current choice.
void TVQR0::ToolButton5Click() {
  if (!OthersClosed(link_.get())) return Dialogs().Message(this, kBusyForTool, "Message");
  Image1->hide();
  TESTPL->show();
  ToolBar1->setEnabled(false);
  TESTPL->OpenTester(tools_.settings->Choice());
}

void TVQR0::TesterClosed() {
  Image1->show();
  ToolBar1->setEnabled(true);
}

// There is no port check, since the About window holds no link.
void TVQR0::About1Click() {
  BringForward(tools_.about);
}

void TVQR0::Exit1Click() {
  QApplication::quit();
}

}  // namespace vidava
