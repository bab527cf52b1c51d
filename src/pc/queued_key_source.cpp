#include "pc/queued_key_source.h"

#include <algorithm>

namespace kvo {

void QueuedKeySource::push(const std::vector<KeyEvent>& keys) {
  if (keys.empty()) return;
  {
    std::lock_guard lock(mutex_);
    const size_t room = kQueueLimit - std::min(kQueueLimit, queue_.size());
    queue_.insert(queue_.end(), keys.begin(), keys.begin() + std::min(room, keys.size()));
  }
  arrived_.notify_one();
}

void QueuedKeySource::close() {
  {
    std::lock_guard lock(mutex_);
    closed_ = true;
  }
  arrived_.notify_one();
}

void QueuedKeySource::discard() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void QueuedKeySource::apply_shift_state(Keyboard& keyboard) {
  const uint8_t held = wanted_shift_state(keyboard);
  if (held == applied_shift_) return;
  applied_shift_ = held;
  const uint8_t insert = keyboard.peek_shift_state() & shift_bits::kInsert;
  keyboard.set_shift_state(uint8_t((held & ~shift_bits::kInsert) | insert));
}

bool QueuedKeySource::type_next(Keyboard& keyboard) {
  if (queue_.empty() || !keyboard.type_key(queue_.front())) return false;
  queue_.pop_front();
  last_typed_ = HostClock::now();
  return true;
}

KeySource::Supply QueuedKeySource::supply(Keyboard& keyboard, Clock::Instant limit) {
  Clock& clock = keyboard.clock();
  apply_shift_state(keyboard);
  // The first call of a wait follows work the interpreter did since the
  // last poll (a key taken, a message printed): that work may show.
  if (publisher_ != nullptr) {
    if (!waiting_) publisher_->note_activity();
    publisher_->publish_if_due();
  }
  waiting_ = true;
  std::unique_lock lock(mutex_);
  if (queue_.empty() && !closed_) {
    auto wait = std::chrono::microseconds(std::clamp<Clock::Instant>(limit - clock.now(), 0, kLongestWait));
    // A capture still owed is made as soon as it may be, so that what the
    // interpreter did last shows while it waits.
    if (publisher_ != nullptr && publisher_->owed())
      wait = std::clamp(std::chrono::ceil<std::chrono::microseconds>(publisher_->due() - HostClock::now()),
                        std::chrono::microseconds(0), wait);
    arrived_.wait_for(lock, wait, [this] { return !queue_.empty() || closed_; });
  }
  if (type_next(keyboard)) {
    waiting_ = false;
    return Supply::kTyped;
  }
  if (queue_.empty() && closed_) return Supply::kExhausted;
  lock.unlock();
  apply_shift_state(keyboard);
  if (publisher_ != nullptr) publisher_->publish_if_due();
  if (clock.is_virtual()) clock.wait_until(limit);
  return Supply::kLater;
}

Clock::Instant QueuedKeySource::poll(Keyboard& keyboard) {
  waiting_ = false;
  apply_shift_state(keyboard);
  if (publisher_ != nullptr) {
    publisher_->note_activity();
    publisher_->publish_if_due();
  }
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() && (!keyboard.has_key() || HostClock::now() - last_typed_ >= kTypeInterval))
      type_next(keyboard);
    // Closed and drained: nothing will come by waiting (a paged-mode pause
    // or a Ctrl+Shift hold ends, and the program goes on to its end).
    if (closed_ && queue_.empty()) return Clock::kNever;
  }
  return keyboard.clock().now() + kPollInterval;
}

}  // namespace kvo
