/*
 * Holds the measured screen size, which starts at the 800 x 600 design size.
 */
#include "ui/Screen.h"

namespace vidava {

int ScreenWidth = 800;
int ScreenHeight = 600;

}  // namespace vidava
