/*
 * Keeps a bounded FIFO of characters waiting for the device, guarded by one mutex. Append fills
 * it, trying a direct write first when nothing waits. WritePending drains it in chunks until the
 * device stops taking. Clear empties it and runs a purge under the same lock.
 */
#include "serial/OutputQueue.h"

#include <algorithm>
#include <vector>

namespace vidava {

bool OutputQueue::Append(const std::string& text, const Writer& write) {
  std::lock_guard lock(mutex_);
  // The check is all or nothing. chars_ never grows past kCapacity, so the subtraction cannot
  // wrap: with 4000 queued, a 100-character text finds 96 free and is refused whole.
  if (text.size() > kCapacity - chars_.size()) return false;
  size_t written = 0;
  // A direct write happens only on an empty queue, so new text can never overtake characters
  // already waiting.
  if (write && chars_.empty()) written = write(text.data(), text.size());
  chars_.insert(chars_.end(), text.begin() + static_cast<std::ptrdiff_t>(written), text.end());
  return true;
}

void OutputQueue::WritePending(const Writer& write) {
  // Under the lock, so that a Clear never races a chunk half handed over.
  std::lock_guard lock(mutex_);
  char chunk[256];
  while (!chars_.empty()) {
    const size_t n = std::min(chars_.size(), sizeof chunk);
    std::copy_n(chars_.begin(), n, chunk);
    const size_t taken = write(chunk, n);
    chars_.erase(chars_.begin(), chars_.begin() + static_cast<std::ptrdiff_t>(taken));
    // A short take means the device is full: what it did not take stays at the front for the next
    // call.
    if (taken < n) return;
  }
}

bool OutputQueue::Empty() const {
  std::lock_guard lock(mutex_);
  return chars_.empty();
}

void OutputQueue::Clear(const std::function<void()>& purge) {
  std::lock_guard lock(mutex_);
  chars_.clear();
  if (purge) purge();
}

}  // namespace vidava
