#pragma once

#include <QImage>
#include <QString>

// The drawings behind the program's pictures; used only by the drawing program.
namespace vidava::art {

// The controller's front panel; lit shows digits and lamps as on a running controller.
QImage FrontPanel(bool lit, const QString& pv = {}, const QString& sv = {});
// A group of controllers on a bench, for the main window.
QImage ControllerGroup();
// The About window's logo.
QImage Logo();
// Tool bar icons, 32 x 32 with transparency.
QImage ProtocolIcon();
QImage MonitorIcon();
QImage RecorderIcon();
QImage TesterIcon();
QImage TuningIcon();
QImage ExitIcon();
QImage AboutIcon();
// The program's icon for desktop menus: the Monitor's icon at size x size pixels.
QImage ProgramIcon(int size);

}  // namespace vidava::art
