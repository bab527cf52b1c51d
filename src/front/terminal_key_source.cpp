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

void TerminalKeySource::discard() {
  std::lock_guard lock(mutex_);
  queue_.clear();
}

void TerminalKeySource::tap_shift() {
  tap_wanted_ = true;
  arrived_.notify_one();
}

void TerminalKeySource::toggle_ctrl_shift() {
  hold_wanted_ = !hold_wanted_.load();
  arrived_.notify_one();
}

void TerminalKeySource::update_shift(Keyboard& keyboard) {
  const uint32_t queries = keyboard.shift_queries();
  if (queries != shift_queries_seen_) {
    shift_queries_seen_ = queries;
    shift_watched_at_ = HostClock::now().time_since_epoch().count();
  }
  if (tap_wanted_.exchange(false)) {
    tapping_ = true;
    tap_queries_ = queries;
  } else if (tapping_ && queries != tap_queries_) {
    tapping_ = false;
  }
  uint8_t wanted = uint8_t(held_.load() | (tapping_ ? shift_bits::kLeftShift : 0));
  if (hold_wanted_) wanted |= shift_bits::kLeftShift | shift_bits::kCtrl;
  if (wanted == shift_applied_) return;
  shift_applied_ = wanted;
  keyboard.set_shift_state(wanted);
}

bool TerminalKeySource::type_next(Keyboard& keyboard) {
  if (queue_.empty() || !keyboard.type_key(queue_.front())) return false;
  queue_.pop_front();
  last_typed_ = HostClock::now();
  return true;
}

KeySource::Supply TerminalKeySource::supply(Keyboard& keyboard, Clock::Instant limit) {
  Clock& clock = keyboard.clock();
  // The first call of a wait follows work the interpreter did since the
  // last poll (a key taken, a message printed): that work may show.
  if (publisher_ != nullptr) {
    if (!waiting_) publisher_->note_activity();
    publisher_->publish_if_due();
  }
  waiting_ = true;
  update_shift(keyboard);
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
  if (publisher_ != nullptr) publisher_->publish_if_due();
  if (clock.is_virtual()) clock.wait_until(limit);
  return Supply::kLater;
}

Clock::Instant TerminalKeySource::poll(Keyboard& keyboard) {
  waiting_ = false;
  update_shift(keyboard);
  if (publisher_ != nullptr) {
    publisher_->note_activity();
    publisher_->publish_if_due();
  }
  {
    std::lock_guard lock(mutex_);
    if (!queue_.empty() && (!keyboard.has_key() || HostClock::now() - last_typed_ >= kTypeInterval))
      type_next(keyboard);
  }
  return keyboard.clock().now() + kPollInterval;
}

}  // namespace kvo
