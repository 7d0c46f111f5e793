#include "ui/ToolWindow.h"

#include <QScreen>
#include <QWidget>
#include <algorithm>

#include "ui/Screen.h"

namespace vidava {

void FillScreen(QWidget& window) {
  // Without a window manager to honour the maximised state the window still fills the screen.
  window.setGeometry(window.screen()->availableGeometry());
  window.setWindowState(Qt::WindowMaximized);
  QFont scaled = window.font();
  if (scaled.pointSize() > 0) scaled.setPointSize(std::max(1, Scaled(scaled.pointSize())));
  window.setFont(scaled);
}

}  // namespace vidava
