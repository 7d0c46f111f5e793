#include <QApplication>

#include "app/MAINFORM.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  app.setApplicationDisplayName("VQR Communication Program");
  vidava::TVQR0 main;
  main.showMaximized();
  return app.exec();
}
