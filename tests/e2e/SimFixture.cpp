#include "SimFixture.h"

#include <QCoreApplication>
#include <cstdlib>
#include <thread>

namespace vidava::e2e {

void SimFixture::SetUp() {
  sim::Populate(bus_, Stations());
  server_ = std::make_unique<sim::LineServer>(bus_, Line());
  server_->Start();
  setenv(EnvName().c_str(), server_->DevicePath().c_str(), 1);
}

void SimFixture::TearDown() {
  unsetenv(EnvName().c_str());
  server_.reset();
}

std::string SimFixture::EnvName() const {
  return "VIDAVA_COM" + std::to_string(ComNumber());
}

bool SimFixture::SpinUntil(const std::function<bool()>& pred, std::chrono::milliseconds deadline) {
  const auto end = std::chrono::steady_clock::now() + deadline;
  while (!pred()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    // The link's threads deliver through the event loop; let them run between passes.
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

void SimFixture::SpinFor(std::chrono::milliseconds time) {
  SpinUntil([] { return false; }, time);
}

}  // namespace vidava::e2e
