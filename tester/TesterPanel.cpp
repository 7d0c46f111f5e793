#include "tester/TesterPanel.h"

namespace vidava {

TesterPanel::TesterPanel(ISerialLink& link, QWidget* parent) : QFrame(parent), link_(link) {
  setObjectName("TESTPL");
}

void TesterPanel::OpenTester(const LineChoice&) {}

void TesterPanel::SerialLink1Trigger(ISerialLink*, uint16_t, uint16_t, uint16_t) {}

}  // namespace vidava
