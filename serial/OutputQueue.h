#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <mutex>
#include <string>

namespace vidava {

// Characters waiting for the output thread.
class OutputQueue {
 public:
  static constexpr size_t kCapacity = 4096;

  // Queues all of text, or nothing when it does not fit.
  bool Append(const std::string& text);
  // Moves up to size characters into buffer, waiting at most timeout for the first one.
  size_t Take(char* buffer, size_t size, std::chrono::milliseconds timeout);
  void Clear();
  // Wakes a waiting Take at once (it then returns 0).
  void Interrupt();

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<char> chars_;
  bool interrupted_ = false;
};

}  // namespace vidava
