// A Recorder recording stations 1, 2 and 3 every second into the file named by its argument
// until it is killed: the end-to-end test kills it in the middle of a recording. COM1 is the
// simulator's device (VIDAVA_COM1, inherited from the test).
#include <QApplication>
#include <QSpinBox>
#include <QToolButton>

#include "recorder/VQRREC.h"
#include "serial/TSerialLink.h"
#include "tests/support/ScriptedDialogs.h"

int main(int argc, char** argv) {
  if (argc != 2) return 2;
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  vidava::testing::ScriptedDialogs dialogs;
  vidava::testing::FixedLineSettings settings;
  vidava::recorder::TVQR3 window(settings, std::make_unique<vidava::TSerialLink>());
  window.show();
  dialogs.fileAnswers.push_back(QString::fromLocal8Bit(argv[1]));
  window.SaveBt->click();
  for (int slot = 1; slot <= 3; ++slot) window.ComAddr[slot]->setValue(slot);
  window.StartBtClick();
  return app.exec();
}
