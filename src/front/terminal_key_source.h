// The keyboard feed of the terminal front end.
//
// The front end's thread decodes keys from the terminal and queues them
// here; the interpreter's thread types them into the keyboard model from
// inside the KeySource callbacks, so only that thread touches the model.
// While a program runs, one key is typed when the type-ahead buffer is
// empty, or 20 ms after the previous one, so that the Escape poll (which
// looks at the first key typed since its last look) sees every key, as it
// would at human typing speed. The callbacks also publish the screen.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <vector>

#include "front/terminal_screen_exchange.h"
#include "pc/keyboard.h"

namespace kvo {

class TerminalKeySource : public KeySource {
 public:
  using HostClock = std::chrono::steady_clock;
  static constexpr auto kTypeInterval = std::chrono::milliseconds(20);
  static constexpr Clock::Instant kPollInterval = Clock::centiseconds(1);
  // The longest a supply call blocks before it lets the keyboard look again.
  static constexpr Clock::Instant kLongestWait = Clock::centiseconds(10);

  // publisher may be null (no screen to publish).
  explicit TerminalKeySource(ScreenPublisher* publisher) : publisher_(publisher) {}

  // --- front-end thread ---
  void push(const std::vector<KeyEvent>& keys);
  // No more keys will come: once the queue is empty the source is exhausted.
  void close();
  // Drops the keys not yet typed.
  void discard();
  // Stand-ins for shift keys that a terminal does not report on their own:
  // a tap of Shift (held until the interpreter has looked at the shift
  // state once more, so that one tap continues one page), and Ctrl+Shift
  // held until toggled off.
  void tap_shift();
  void toggle_ctrl_shift();
  bool ctrl_shift_held() const { return hold_wanted_.load(); }
  // The shift keys the terminal reports held (kitty's keyboard protocol).
  void set_held_shift_state(uint8_t state) { held_ = state; }
  // When the interpreter last looked at the shift state (any thread).
  HostClock::time_point shift_watched_at() const {
    return HostClock::time_point(HostClock::duration(shift_watched_at_.load()));
  }

  // --- interpreter thread ---
  Supply supply(Keyboard& keyboard, Clock::Instant limit) override;
  Clock::Instant poll(Keyboard& keyboard) override;

 private:
  // Types the key at the head of the queue; the lock must be held.
  bool type_next(Keyboard& keyboard);
  // Notes a look at the shift state and applies the stand-ins.
  void update_shift(Keyboard& keyboard);

  ScreenPublisher* publisher_;
  std::mutex mutex_;
  std::condition_variable arrived_;
  std::deque<KeyEvent> queue_;
  bool closed_ = false;
  HostClock::time_point last_typed_{};
  bool waiting_ = false;  // interpreter thread: the last supply found nothing and nothing ran since

  std::atomic<bool> tap_wanted_{false};
  std::atomic<bool> hold_wanted_{false};
  std::atomic<uint8_t> held_{0};
  std::atomic<HostClock::rep> shift_watched_at_{0};
  // Interpreter thread.
  uint32_t shift_queries_seen_ = 0;
  bool tapping_ = false;
  uint32_t tap_queries_ = 0;
  uint8_t shift_applied_ = 0;
};

}  // namespace kvo
