/*
 * Gives each end-to-end test a fresh simulator. SetUp fills the bus from Stations(), makes a
 * temporary directory and starts a LineServer plus a DeviceLink whose fixed path ttyVQR in that
 * directory leads to the server's pseudo-terminal. It then names that path, through PortFor, in
 * VIDAVA_COMn. TearDown undoes these steps in reverse. RestartSimulator rebuilds the server and
 * link under the same path, so the environment variable stays valid.
 */
#include "SimFixture.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <thread>

namespace vidava::e2e {

void SimFixture::SetUp() {
  sim::Populate(bus_, Stations());
  // mkdtemp fills in the XXXXXX in place, so the template must be a writable array, not a string
  // literal.
  char dir[] = "/tmp/vidava-e2e-XXXXXX";
  ASSERT_NE(mkdtemp(dir), nullptr);
  linkDir_ = dir;
  StartSimulator();
  setenv(EnvName().c_str(), PortFor(linkDir_ + "/ttyVQR").c_str(), 1);
}

void SimFixture::TearDown() {
  unsetenv(EnvName().c_str());
  StopSimulator();
  std::filesystem::remove_all(linkDir_);
}

void SimFixture::StartSimulator() {
  server_ = std::make_unique<sim::LineServer>(bus_, Line());
  server_->Start();
  link_ = std::make_unique<sim::DeviceLink>(linkDir_ + "/ttyVQR", server_->DevicePath());
}

void SimFixture::StopSimulator() {
  link_.reset();
  server_.reset();
}

void SimFixture::RestartSimulator() {
  StopSimulator();
  StartSimulator();
}

double SimFixture::CpuShareWhileIdle(std::chrono::milliseconds time) {
  const auto cpu = [] {
    timespec t{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
    return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
  };
  const auto start = cpu();
  // A blocking event loop, so that the test itself uses no processor time while it waits.
  QEventLoop loop;
  QTimer::singleShot(time, &loop, &QEventLoop::quit);
  loop.exec();
  // A share of one core: 150 ms of processor time over a 1500 ms wait gives 0.1.
  return std::chrono::duration<double>(cpu() - start) / std::chrono::duration<double>(time);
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
  // The predicate never holds, so this always runs for the whole time and its result is of no use.
  SpinUntil([] { return false; }, time);
}

}  // namespace vidava::e2e
