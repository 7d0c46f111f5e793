// The processor time vidava-record spends per sampling cycle of eight simulated controllers on
// a line paced at 9600 baud: recording alone, recording and publishing to a Mosquitto broker on
// 127.0.0.1, and recording while the broker it names is away. Measured from the scheduler's
// nanosecond counts of all the program's threads after a warm-up, so start-up is left out.
// Then the publisher alone in this process, many cycles in a row, for the cost of one cycle's
// messages without the noise of the serial line around it.
//   record_publish [seconds per run, default 30]
#include <dirent.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <QTemporaryDir>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "record/MqttPublisher.h"
#include "recording/RecordReader.h"
#include "sim/LineServer.h"
#include "sim/Options.h"
#include "tests/record/Broker.h"
#include "tests/record/RecordProgram.h"

namespace {

using namespace std::chrono_literals;

// Nanoseconds on a processor of every thread of the process so far.
double CpuSeconds(pid_t pid) {
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  double total = 0;
  DIR* dir = opendir(tasks.c_str());
  while (dir) {
    const dirent* entry = readdir(dir);
    if (!entry) break;
    if (entry->d_name[0] == '.') continue;
    std::ifstream stat(tasks + "/" + entry->d_name + "/schedstat");
    double ns = 0;
    if (stat >> ns) total += ns;
  }
  if (dir) closedir(dir);
  return total / 1e9;
}

int64_t Cycles(const std::string& record) {
  vidava::recorder::RecordReader reader;
  return reader.Open(record) ? reader.RecordCount() : 0;
}

struct Figure {
  double cpuPerCycleMs = 0;
  int64_t cycles = 0;
};

Figure Measure(const std::string& device, const std::vector<std::string>& extra, int seconds) {
  QTemporaryDir dir;
  const std::string folder = dir.path().toStdString();
  std::vector<std::string> args = {"--port",     device, "--addresses", "1,2,3,4,5,6,7,8",
                                   "--interval", "1",    "--out",       "plant.txt"};
  args.insert(args.end(), extra.begin(), extra.end());
  const pid_t pid = vidava::testing::StartRecordProgram(folder, args);
  std::this_thread::sleep_for(3s);
  const double cpu0 = CpuSeconds(pid);
  const int64_t cycles0 = Cycles(folder + "/plant.txt");
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  const double cpu1 = CpuSeconds(pid);
  const int64_t cycles1 = Cycles(folder + "/plant.txt");
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
  Figure figure;
  figure.cycles = cycles1 - cycles0;
  if (figure.cycles > 0) figure.cpuPerCycleMs = 1000 * (cpu1 - cpu0) / double(figure.cycles);
  return figure;
}

double OwnCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Processor time of this process (both threads) per cycle of eight stations published.
double PublishOnlyMicroseconds(const vidava::testing::Broker& broker, const std::string& url) {
  std::ostringstream errors;
  vidava::recorder::MqttPublisher publisher(*vidava::recorder::ParseMqttUrl(url), {},
                                            {1, 2, 3, 4, 5, 6, 7, 8}, 1, errors);
  publisher.Start();
  while (broker.Retained("plant/bus1/status")["plant/bus1/status"] != "online")
    std::this_thread::sleep_for(100ms);
  std::vector<vidava::recorder::StationReading> readings;
  for (int a = 1; a <= 8; ++a) readings.push_back({a, 200 + a, 300, std::nullopt});
  constexpr int Cycles = 2000;
  const double before = OwnCpuSeconds();
  for (int i = 0; i < Cycles; ++i) {
    readings[i % 8].pv = 200 + i % 100;
    publisher.PublishCycle(QDateTime::currentDateTime(), readings);
    // A pause after each, as between the recorder's cycles, so the broker keeps up.
    std::this_thread::sleep_for(1ms);
  }
  std::this_thread::sleep_for(1s);  // the network thread sends what is left
  const double used = OwnCpuSeconds() - before;
  publisher.Stop();
  return 1e6 * used / Cycles;
}

}  // namespace

int main(int argc, char** argv) {
  const int seconds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 30;
  vidava::sim::Bus bus;
  std::vector<vidava::sim::StationSetup> stations;
  for (int a = 1; a <= 8; ++a) stations.push_back(vidava::sim::ParseStation(std::to_string(a)));
  vidava::sim::Populate(bus, stations);
  vidava::sim::LineServer server(bus, {9600, true});
  server.Start();
  QTemporaryDir brokerDir;
  vidava::testing::Broker broker(brokerDir.path().toStdString());
  broker.Start();
  const std::string url = "mqtt://127.0.0.1:" + std::to_string(broker.Port()) + "/plant/bus1";

  const double publishOnly = PublishOnlyMicroseconds(broker, url);
  const Figure alone = Measure(server.DevicePath(), {}, seconds);
  const Figure publishing = Measure(server.DevicePath(), {"--mqtt", url}, seconds);
  broker.Stop();
  const Figure away = Measure(server.DevicePath(), {"--mqtt", url}, seconds);

  std::printf("vidava-record, 8 stations at 9600 baud, CPU per cycle over %d s each:\n", seconds);
  std::printf("  recording alone          %.3f ms (%lld cycles)\n", alone.cpuPerCycleMs,
              static_cast<long long>(alone.cycles));
  std::printf("  publishing to a broker   %.3f ms (%lld cycles), %.2f x recording alone\n",
              publishing.cpuPerCycleMs, static_cast<long long>(publishing.cycles),
              publishing.cpuPerCycleMs / alone.cpuPerCycleMs);
  std::printf("  broker away              %.3f ms (%lld cycles), %.2f x recording alone\n",
              away.cpuPerCycleMs, static_cast<long long>(away.cycles),
              away.cpuPerCycleMs / alone.cpuPerCycleMs);
  std::printf(
      "  the publisher alone      %.1f us per cycle of 8 stations (%.2f%% of recording "
      "alone)\n",
      publishOnly, 100 * publishOnly / 1000 / alone.cpuPerCycleMs);
  return alone.cycles > 0 && publishing.cycles > 0 && away.cycles > 0 ? 0 : 1;
}
