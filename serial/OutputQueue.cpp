#include "serial/OutputQueue.h"

#include <algorithm>

namespace vidava {

bool OutputQueue::Append(const std::string& text) {
  {
    std::lock_guard lock(mutex_);
    if (text.size() > kCapacity - chars_.size()) return false;
    chars_.insert(chars_.end(), text.begin(), text.end());
  }
  changed_.notify_all();
  return true;
}

size_t OutputQueue::Take(char* buffer, size_t size, std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  changed_.wait_for(lock, timeout, [this] { return !chars_.empty() || interrupted_; });
  if (interrupted_) {
    interrupted_ = false;
    return 0;
  }
  const size_t n = std::min(size, chars_.size());
  std::copy_n(chars_.begin(), n, buffer);
  chars_.erase(chars_.begin(), chars_.begin() + n);
  return n;
}

void OutputQueue::Clear() {
  std::lock_guard lock(mutex_);
  chars_.clear();
}

void OutputQueue::Interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  changed_.notify_all();
}

}  // namespace vidava
