#include "ui/Screen.h"

namespace vidava {

int ScreenWidth = 800;

}  // namespace vidava
