// vidava-sim: a bus of simulated controllers on a pseudo-terminal.
#include <csignal>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <optional>

#include "sim/LineServer.h"
#include "sim/Options.h"

namespace {

using namespace vidava::sim;

void DescribeBus(const SimOptions& options) {
  for (const StationSetup& s : options.stations) {
    std::cerr << "station " << s.config.address << ": firmware 0x" << std::hex << s.config.firmware
              << std::dec;
    if (s.config.line.baud) std::cerr << ", at " << *s.config.line.baud << " baud";
    if (s.config.line.framing) std::cerr << ", " << FramingText(*s.config.line.framing);
    for (const auto& [fault, value] : s.faults) std::cerr << ", " << Info(fault).name;
    std::cerr << "\n";
  }
  std::cerr << (options.baud ? "line paced at " + std::to_string(options.baud) + " baud"
                             : std::string("line unpaced"))
            << "; Ctrl-C stops\n";
}

int Serve(const SimOptions& options) {
  // Blocked before any thread starts, so only sigwait below sees them. A shell starts
  // background jobs with SIGINT ignored, and an ignored signal never reaches sigwait.
  // SIGHUP too: closing the terminal it runs in must still remove the link.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) {
    std::signal(s, SIG_DFL);
    sigaddset(&stopSignals, s);
  }
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

  Bus bus;
  Populate(bus, options.stations);
  LineServer server(bus, {options.baud, true, options.speed});
  server.Start();
  std::optional<DeviceLink> link;
  if (!options.link.empty()) link.emplace(options.link, server.DevicePath());

  // First line of stdout: the device, for scripts that start the program on it.
  std::cout << server.DevicePath() << std::endl;
  DescribeBus(options);
  int signal = 0;
  sigwait(&stopSignals, &signal);
  server.Stop();
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  try {
    const SimOptions options = ParseOptions({argv + 1, argv + argc});
    if (options.help) {
      std::cout << HelpText();
      return 0;
    }
    return Serve(options);
  } catch (const std::exception& e) {
    std::cerr << "vidava-sim: " << e.what() << "\n";
    return 2;
  }
}
