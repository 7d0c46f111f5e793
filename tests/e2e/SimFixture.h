#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "sim/LineServer.h"
#include "sim/Options.h"

// End-to-end tests: the real windows on the real serial link against the simulator, which
// runs in this process on its own thread and pseudo-terminal, reached as COMn.
namespace vidava::e2e {

using namespace std::chrono_literals;

class SimFixture : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // What a derived fixture may change before SetUp: the stations (the demo bus by default),
  // the line (unpaced, model clock still: stations hold their values unless stepped) and
  // the port number the program's COMn maps to.
  virtual std::vector<sim::StationSetup> Stations() const { return sim::DemoStations(); }
  virtual sim::LineOptions Line() const { return {}; }
  virtual int ComNumber() const { return 1; }
  // The name COMn is given for the simulator's device: the device itself unless a derived
  // fixture serves it some other way (a device server on the network).
  virtual std::string PortFor(const std::string& device) { return device; }

  // Runs the Qt event loop until pred() holds or the deadline passes; returns pred().
  static bool SpinUntil(const std::function<bool()>& pred,
                        std::chrono::milliseconds deadline = 3000ms);
  // Runs the Qt event loop for a while, for things that must not happen.
  static void SpinFor(std::chrono::milliseconds time);

  // The simulator goes away as an unplugged adapter does: its pseudo-terminal hangs up under
  // the program.
  void StopSimulator();
  // The simulator is back under the same device name: COMn names a fixed link that now leads
  // to the new pseudo-terminal.
  void RestartSimulator();

  // Processor time this process used while the event loop ran for the given wall time, as a
  // share of one core.
  static double CpuShareWhileIdle(std::chrono::milliseconds time);

  sim::Bus& Bus() { return bus_; }
  std::string Device() const { return server_ ? server_->DevicePath() : std::string(); }

 private:
  std::string EnvName() const;
  void StartSimulator();

  sim::Bus bus_;
  std::string linkDir_;
  std::unique_ptr<sim::LineServer> server_;
  std::unique_ptr<sim::DeviceLink> link_;
};

}  // namespace vidava::e2e
