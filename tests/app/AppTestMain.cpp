// gtest main for the application shell: the program's own application object (with its error
// box) on an offscreen screen 1024 pixels wide, so scaling is checked off the 800 default.
#include <gtest/gtest.h>

#include "ui/ErrorBox.h"

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" VIDAVA_TEST_SCREEN_CONFIG);
  vidava::GuardedApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
