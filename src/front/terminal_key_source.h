// The keyboard feed of the terminal front end: the PC model's queued key
// source (pc/queued_key_source.h), with stand-ins for the shift keys that a
// terminal does not report on their own.
#pragma once

#include <atomic>
#include <chrono>

#include "front/terminal_screen_exchange.h"
#include "pc/queued_key_source.h"

namespace kvo {

class TerminalKeySource : public QueuedKeySource {
 public:
  // publisher may be null (no screen to publish).
  explicit TerminalKeySource(ScreenPublisher* publisher) : QueuedKeySource(publisher) {}

  // --- front-end thread ---
  // A tap of Shift (held until the interpreter has looked at the shift
  // state once more, so that one tap continues one page), and Ctrl+Shift
  // held until toggled off.
  void tap_shift();
  void toggle_ctrl_shift();
  bool ctrl_shift_held() const { return hold_wanted_.load(); }
  // When the interpreter last looked at the shift state (any thread).
  HostClock::time_point shift_watched_at() const {
    return HostClock::time_point(HostClock::duration(shift_watched_at_.load()));
  }

 protected:
  // The keys the terminal reports held (kitty's keyboard protocol, through
  // set_shift_state) with the stand-ins applied; notes the interpreter's look.
  uint8_t wanted_shift_state(Keyboard& keyboard) override;

 private:
  std::atomic<bool> tap_wanted_{false};
  std::atomic<bool> hold_wanted_{false};
  std::atomic<HostClock::rep> shift_watched_at_{0};
  // Interpreter thread.
  uint32_t shift_queries_seen_ = 0;
  bool tapping_ = false;
  uint32_t tap_queries_ = 0;
};

}  // namespace kvo
