#include "serial/OutputQueue.h"

#include <algorithm>

namespace vidava {

bool OutputQueue::Append(const std::string& text, const Writer& writeNow) {
  {
    std::lock_guard lock(mutex_);
    if (text.size() > kCapacity - chars_.size()) return false;
    size_t written = 0;
    if (writeNow && chars_.empty() && !sending_) written = writeNow(text.data(), text.size());
    chars_.insert(chars_.end(), text.begin() + static_cast<std::ptrdiff_t>(written), text.end());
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
  chars_.erase(chars_.begin(), chars_.begin() + static_cast<std::ptrdiff_t>(n));
  sending_ = n > 0;
  return n;
}

void OutputQueue::Sent() {
  std::lock_guard lock(mutex_);
  sending_ = false;
}

void OutputQueue::Clear() {
  std::lock_guard lock(mutex_);
  chars_.clear();
  sending_ = false;
}

void OutputQueue::Interrupt() {
  {
    std::lock_guard lock(mutex_);
    interrupted_ = true;
  }
  changed_.notify_all();
}

}  // namespace vidava
