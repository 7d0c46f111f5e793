#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "sim/Bus.h"
#include "sim/LineAssembler.h"
#include "sim/Pty.h"

// Serves a bus on a pseudo-terminal from its own thread: takes requests off the line,
// answers them, paces both directions at the line's baud rate and, if asked, runs the
// stations' model clock in real time.
namespace vidava::sim {

struct LineOptions {
  // Characters take 10 bit times (start, 7 data, parity, stop); 0 leaves the line unpaced.
  int baud = 0;
  // Step the stations' processes with the wall clock; off, they move only when told.
  bool realTimeModel = false;
  // Model seconds per wall-clock second when stepping in real time.
  double speed = 1;
};

using Clock = std::chrono::steady_clock;

// Wire time of a number of characters at a baud rate.
Clock::duration WireTime(size_t chars, int baud);

class LineServer {
 public:
  LineServer(Bus& bus, LineOptions options);
  ~LineServer();
  LineServer(const LineServer&) = delete;
  LineServer& operator=(const LineServer&) = delete;

  // Creates the pseudo-terminal and starts serving; throws std::system_error.
  void Start();
  // Stops the thread and closes the line; waits at most for one character's write.
  void Stop();
  // The slave device the program opens; empty before Start.
  std::string DevicePath() const;

 private:
  void Run();
  void ReadAvailable();
  void Reply(const Transmission& reply, Clock::time_point requestSeen);
  bool WriteChars(const std::string& bytes, Clock::time_point& next);
  bool WriteAll(const char* data, size_t size);
  // Waits until t; false when the server is stopping.
  bool SleepUntil(Clock::time_point t);
  void StepModel();

  Bus& bus_;
  const LineOptions options_;
  std::unique_ptr<Pty> pty_;
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::mutex sleepMutex_;
  std::condition_variable wake_;
  Clock::time_point rxFree_{};  // when the last received character has finished on the wire
  Clock::time_point lastStep_{};
  LineAssembler assembler_;
};

}  // namespace vidava::sim
