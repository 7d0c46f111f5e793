#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <mutex>

namespace vidava {

// Received characters waiting to be read: filled by the link's worker, emptied by the UI
// thread. When it is full the worker stops reading the device, so nothing is overwritten. It
// also tells which characters have been announced to the window.
class ReceiveRing {
 public:
  static constexpr size_t kCapacity = 8192;

  size_t Push(const char* data, size_t size);  // returns how many fitted
  bool Pop(char& c);
  size_t Count() const;
  size_t Room() const;
  void Clear();
  // The number of unread characters, counting them all as announced from now on.
  size_t Announce();
  // True when characters arrived since the last Announce.
  bool HasUnannounced() const;

 private:
  mutable std::mutex mutex_;
  uint64_t arrived_ = 0;  // characters pushed since the start
  uint64_t announced_ = 0;
  std::array<char, kCapacity> buffer_{};
  size_t head_ = 0;  // oldest character
  size_t count_ = 0;
};

}  // namespace vidava
