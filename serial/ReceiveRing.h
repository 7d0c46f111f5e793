#pragma once

#include <array>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>

namespace vidava {

// Received characters waiting to be read: filled by the line-event thread, emptied by the
// UI thread. When it is full the reader of the device waits, so nothing is overwritten.
class ReceiveRing {
 public:
  static constexpr size_t kCapacity = 8192;

  size_t Push(const char* data, size_t size);  // returns how many fitted
  bool Pop(char& c);
  size_t Count() const;
  size_t Room() const;
  void Clear();
  // Waits until there is room, at most timeout; true when there is.
  bool WaitForRoom(std::chrono::milliseconds timeout);

 private:
  mutable std::mutex mutex_;
  std::condition_variable roomMade_;
  std::array<char, kCapacity> buffer_{};
  size_t head_ = 0;  // oldest character
  size_t count_ = 0;
};

}  // namespace vidava
