#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>

namespace vidava {

// Characters the device has not taken yet. Filled by the UI thread, drained by the link's
// worker when the device can take more.
class OutputQueue {
 public:
  static constexpr size_t kCapacity = 4096;

  // Moves characters to the device without blocking; returns how many it took.
  using Writer = std::function<size_t(const char* data, size_t size)>;

  // Queues all of text, or nothing when it does not fit. When nothing is waiting, first hands
  // as much as it takes to write, so a frame usually leaves without waking the worker.
  bool Append(const std::string& text, const Writer& write = nullptr);
  // Hands the waiting characters to write, in order, until it takes no more.
  void WritePending(const Writer& write);
  bool Empty() const;
  // Drops what is waiting; then runs purge (the driver's buffer) before another write.
  void Clear(const std::function<void()>& purge = nullptr);

 private:
  mutable std::mutex mutex_;
  std::deque<char> chars_;
};

}  // namespace vidava
