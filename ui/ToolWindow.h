#pragma once

class QWidget;

namespace vidava {

// A tool window fills the screen it opens on, maximised, with its captions grown by the layout's
// scale as the rest of the window is.
void FillScreen(QWidget& window);

}  // namespace vidava
