#include "front/terminal_key_source.h"

#include <algorithm>

namespace kvo {

void TerminalKeySource::push(const std::vector<KeyEvent>& keys) {
  if (keys.empty()) return;
  {
    std::lock_guard lock(mutex_);
    queue_.insert(queue_.end(), keys.begin(), keys.end());
  }
  arrived_.notify_one();
}

void TerminalKeySource::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  arrived_.notify_one();
}

bool TerminalKeySource::type_next(Keyboard& keyboard) {
  if (queue_.empty() || !keyboard.type_key(queue_.front())) return false;
  queue_.pop_front();
  last_typed_ = HostClock::now();
  return true;
}

KeySource::Supply TerminalKeySource::supply(Keyboard& keyboard, Clock::Instant limit) {
  Clock& clock = keyboard.clock();
  std::unique_lock lock(mutex_);
  if (queue_.empty() && !closed_) {
    // The interpreter is about to wait: show the screen as it stands.
    lock.unlock();
    if (publisher_ != nullptr) publisher_->publish();
    lock.lock();
    const Clock::Instant wait = std::clamp<Clock::Instant>(limit - clock.now(), 0, kLongestWait);
    arrived_.wait_for(lock, std::chrono::microseconds(wait), [this] { return !queue_.empty() || closed_; });
  } else if (publisher_ != nullptr) {
    lock.unlock();
    publisher_->publish_if_due();
    lock.lock();
  }
  if (type_next(keyboard)) return Supply::kTyped;
  if (queue_.empty() && closed_) return Supply::kExhausted;
  lock.unlock();
  if (clock.is_virtual()) clock.wait_until(limit);
  return Supply::kLater;
}

Clock::Instant TerminalKeySource::poll(Keyboard& keyboard) {
  if (publisher_ != nullptr) publisher_->publish_if_due();
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() && (!keyboard.has_key() || HostClock::now() - last_typed_ >= kTypeInterval))
      type_next(keyboard);
  }
  return keyboard.clock().now() + kPollInterval;
}

}  // namespace kvo
