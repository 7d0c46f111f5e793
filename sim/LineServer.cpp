/*
 * One thread polls the pty master in 20 ms slices, feeds received bytes through the assembler to
 * the bus, and writes each reply back at wire pace. Between polls it also steps the model. Waits
 * for wire time sleep on a condition variable, so Stop can cut them short. rxFree_ carries
 * simulated wire time from reception to transmission and back, so a reply starts no earlier than
 * the request's last character, and the next input is timed after the reply.
 */
#include "sim/LineServer.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace vidava::sim {

namespace {

constexpr int PollMs = 20;
// Of model time: a sped-up model steps more often, not in larger steps.
constexpr auto ModelStep = std::chrono::milliseconds(100);
// A program that stops reading the line must not hold the simulator up for longer.
constexpr int WriteStallMs = 200;

}  // namespace

Clock::duration WireTime(size_t chars, int baud) {
  if (baud <= 0) return Clock::duration::zero();
  return std::chrono::duration_cast<Clock::duration>(
      std::chrono::duration<double>(static_cast<double>(chars) * 10.0 / static_cast<double>(baud)));
}

LineServer::LineServer(Bus& bus, LineOptions options) : bus_(bus), options_(options) {}

LineServer::~LineServer() {
  Stop();
}

// pty_ must exist before the thread starts, because Run uses its master without checking.
void LineServer::Start() {
  pty_ = std::make_unique<Pty>();
  stop_ = false;
  lastStep_ = Clock::now();
  thread_ = std::thread([this] { Run(); });
}

// stop_ is set under sleepMutex_ so that a SleepUntil between its predicate check and its wait
// cannot miss the notify. The pty closes only after the thread has joined.
void LineServer::Stop() {
  {
    std::lock_guard lock(sleepMutex_);
    stop_ = true;
  }
  wake_.notify_all();
  if (thread_.joinable()) thread_.join();
  pty_.reset();
}

std::string LineServer::DevicePath() const {
  return pty_ ? pty_->DevicePath() : std::string();
}

void LineServer::Run() {
  while (!stop_) {
    pollfd p{pty_->Master(), POLLIN, 0};
    if (poll(&p, 1, PollMs) > 0 && (p.revents & POLLIN)) ReadAvailable();
    StepModel();
  }
}

void LineServer::StepModel() {
  if (!options_.realTimeModel) return;
  const Clock::time_point now = Clock::now();
  // A step covers all model time since the last one, once that reaches 100 ms: every 100 ms of
  // wall time at speed 1, or every 20 ms at speed 5.
  if ((now - lastStep_) * options_.speed < ModelStep) return;
  bus_.Step(std::chrono::duration<double>(now - lastStep_).count() * options_.speed);
  lastStep_ = now;
}

void LineServer::ReadAvailable() {
  char buffer[256];
  const ssize_t n = read(pty_->Master(), buffer, sizeof buffer);
  if (n <= 0) return;
  // The batch was written at once; on a real wire its characters arrive one after another.
  const Clock::time_point start = std::max(rxFree_, Clock::now());
  for (ssize_t i = 0; i < n && !stop_; ++i) {
    // Character i finishes i+1 wire times after start; the last character of a request gives the
    // time passed to Reply.
    const Clock::time_point seen = start + WireTime(static_cast<size_t>(i) + 1, options_.baud);
    rxFree_ = seen;
    if (std::optional<std::string> line = assembler_.Feed(buffer[i])) {
      // The reply is written inline, so the rest of this batch waits until the whole reply is out.
      Reply(bus_.Handle(*line, pty_->Setting()), seen);
    }
  }
}

void LineServer::Reply(const Transmission& reply, Clock::time_point requestSeen) {
  if (reply.empty()) return;
  // A controller cannot answer before the last character of the request has arrived.
  Clock::time_point next = requestSeen;
  for (const Chunk& chunk : reply) {
    // Each chunk waits its delay after the later of the previous chunk's end and now; with
    // slow=1500, the reply starts 1.5 s after the request's last character.
    next = std::max(next, Clock::now()) + std::chrono::milliseconds(chunk.delayMs);
    if (!WriteChars(chunk.bytes, next)) return;
  }
  // Input that arrives meanwhile is timed after the reply.
  rxFree_ = std::max(rxFree_, next);
}

bool LineServer::WriteChars(const std::string& bytes, Clock::time_point& next) {
  // Unpaced, the whole chunk goes out in one write after its delay.
  if (options_.baud <= 0) return SleepUntil(next) && WriteAll(bytes.data(), bytes.size());
  for (char c : bytes) {
    // Each character is written when its wire time ends, so next leaves the call at the end of the
    // chunk.
    next += WireTime(1, options_.baud);
    if (!SleepUntil(next) || !WriteAll(&c, 1)) return false;
  }
  return true;
}

bool LineServer::WriteAll(const char* data, size_t size) {
  while (size > 0) {
    const ssize_t n = write(pty_->Master(), data, size);
    if (n > 0) {
      data += n;
      size -= static_cast<size_t>(n);
      continue;
    }
    // EAGAIN, EINTR or a zero-byte write waits up to 200 ms for room. If no room comes, the write
    // fails and Reply drops the rest of the reply.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
    pollfd p{pty_->Master(), POLLOUT, 0};
    if (poll(&p, 1, WriteStallMs) <= 0) return false;
  }
  return true;
}

bool LineServer::SleepUntil(Clock::time_point t) {
  std::unique_lock lock(sleepMutex_);
  // The predicate makes the wait end early only on stop_, so spurious wakeups are absorbed.
  wake_.wait_until(lock, t, [this] { return stop_.load(); });
  return !stop_;
}

}  // namespace vidava::sim
