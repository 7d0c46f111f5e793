// gtest main for the serial tests: a Qt event loop whose application catches exceptions that
// leave event handlers, as the program's error box does.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <exception>

#include "tests/serial/SerialTestSupport.h"

namespace {

class CatchingApplication : public QCoreApplication {
 public:
  using QCoreApplication::QCoreApplication;
  bool notify(QObject* receiver, QEvent* event) override {
    try {
      return QCoreApplication::notify(receiver, event);
    } catch (const std::exception& error) {
      vidava::testing::CaughtErrors().push_back(error.what());
      return false;
    }
  }
};

}  // namespace

int main(int argc, char** argv) {
  CatchingApplication app(argc, argv);
  ::testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
