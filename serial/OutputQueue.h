#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace vidava {

// Characters waiting for the output thread.
class OutputQueue {
 public:
  static constexpr size_t kCapacity = 4096;

  using Writer = std::function<size_t(const char* data, size_t size)>;

  // Queues all of text, or nothing when it does not fit. When nothing is queued or being
  // sent, first hands as much as it takes to writeNow, which saves a thread switch per frame.
  bool Append(const std::string& text, const Writer& writeNow = nullptr);
  // Moves up to size characters into buffer, waiting at most timeout for the first one. They
  // count as being sent until Sent is called.
  size_t Take(char* buffer, size_t size, std::chrono::milliseconds timeout);
  void Sent();
  void Clear();
  // Wakes a waiting Take at once (it then returns 0).
  void Interrupt();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<char> chars_;
  bool interrupted_ = false;
  bool sending_ = false;
};

}  // namespace vidava
