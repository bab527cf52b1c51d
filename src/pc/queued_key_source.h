// The event half of the hand-off between a front end's thread and the
// interpreter's: a keyboard feed from another thread.
//
// The front end's thread queues the keys it maps from its events (and the
// characters of pasted text) and the shift state it sees; the interpreter's
// thread types them into the keyboard model from inside the KeySource
// callbacks, so only that thread touches the model. While a program runs,
// one key is typed when the type-ahead buffer is empty, or 20 ms after the
// previous one, so that the Escape poll (which looks at the first key typed
// since its last look) sees every key and a long paste is not lost to a
// full buffer. The callbacks also publish the screen through the frame
// exchange (pc/frame_exchange.h), also during long machine-code runs,
// which poll through the processor's slice hook.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "pc/frame_exchange.h"
#include "pc/keyboard.h"

namespace kvo {

class QueuedKeySource : public KeySource {
 public:
  using HostClock = std::chrono::steady_clock;
  static constexpr auto kTypeInterval = std::chrono::milliseconds(20);
  static constexpr Clock::Instant kPollInterval = Clock::centiseconds(1);
  // The longest a supply call blocks before it lets the keyboard look again.
  static constexpr Clock::Instant kLongestWait = Clock::centiseconds(10);
  // Keys queued beyond this are dropped (a paste of a whole book).
  static constexpr size_t kQueueLimit = 65536;

  // publisher may be null (no screen to publish).
  explicit QueuedKeySource(FramePublishing* publisher) : publisher_(publisher) {}

  // --- window thread ---
  void push(KeyEvent key) { push(std::vector<KeyEvent>{key}); }
  void push(const std::vector<KeyEvent>& keys);
  // The shift keys and locks held now (shift_bits); the Insert bit is the
  // keyboard's own toggle and is kept.
  void set_shift_state(uint8_t state) { shift_state_ = state; }
  // No more keys will come (the window closed): once the queue is empty
  // the source is exhausted.
  void close();
  // Drops the keys not yet typed.
  void discard();

  // --- interpreter thread ---
  Supply supply(Keyboard& keyboard, Clock::Instant limit) override;
  Clock::Instant poll(Keyboard& keyboard) override;

 protected:
  // The shift state to put in the keyboard now (interpreter thread, at
  // every poll and wait); by default what set_shift_state last gave.
  virtual uint8_t wanted_shift_state(Keyboard&) { return shift_state_.load(std::memory_order_relaxed); }
  // Ends a wait in progress so that a changed shift state is seen.
  void wake() { arrived_.notify_one(); }

 private:
  // Types the key at the head of the queue; the lock must be held.
  bool type_next(Keyboard& keyboard);
  void apply_shift_state(Keyboard& keyboard);

  FramePublishing* publisher_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<KeyEvent> queue_;
  bool closed_ = false;
  std::atomic<uint8_t> shift_state_{0};
  HostClock::time_point last_typed_{};
  bool waiting_ = false;  // interpreter thread: the last supply found nothing and nothing ran since
  int applied_shift_ = -1;  // interpreter thread: the state last written into the keyboard
};

}  // namespace kvo
