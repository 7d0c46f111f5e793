/*
 * A fixed-size character ring behind one mutex that every call takes, with running totals that
 * tell whether anything arrived since the last Announce.
 */
#include "serial/ReceiveRing.h"

#include <algorithm>

namespace vidava {

// Stores only what fits after the unread characters: with 8190 unread, pushing 5 stores 2 and
// returns 2.
size_t ReceiveRing::Push(const char* data, size_t size) {
  std::lock_guard lock(mutex_);
  const size_t n = std::min(size, kCapacity - count_);
  for (size_t i = 0; i < n; ++i) buffer_[(head_ + count_ + i) % kCapacity] = data[i];
  count_ += n;
  arrived_ += n;
  return n;
}

bool ReceiveRing::Pop(char& c) {
  std::lock_guard lock(mutex_);
  if (count_ == 0) return false;
  c = buffer_[head_];
  head_ = (head_ + 1) % kCapacity;
  --count_;
  return true;
}

size_t ReceiveRing::Count() const {
  std::lock_guard lock(mutex_);
  return count_;
}

size_t ReceiveRing::Room() const {
  std::lock_guard lock(mutex_);
  return kCapacity - count_;
}

// Leaves arrived_ and announced_ alone, so HasUnannounced answers as it did before.
void ReceiveRing::Clear() {
  std::lock_guard lock(mutex_);
  head_ = 0;
  count_ = 0;
}

size_t ReceiveRing::Announce() {
  std::lock_guard lock(mutex_);
  announced_ = arrived_;
  return count_;
}

bool ReceiveRing::HasUnannounced() const {
  std::lock_guard lock(mutex_);
  return arrived_ != announced_;
}

}  // namespace vidava
