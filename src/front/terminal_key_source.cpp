/*
 * Passes Shift taps and the Ctrl+Shift toggle from the front-end thread to the interpreter thread
 * through atomics, and merges them there into the shift state the base class wants.
 */
#include "front/terminal_key_source.h"

namespace kvo {

void TerminalKeySource::tap_shift() {
  tap_wanted_ = true;
  wake();
}

void TerminalKeySource::toggle_ctrl_shift() {
  hold_wanted_ = !hold_wanted_.load();
  wake();
}

uint8_t TerminalKeySource::wanted_shift_state(Keyboard& keyboard) {
  const uint32_t queries = keyboard.shift_queries();
  if (queries != shift_queries_seen_) {
    shift_queries_seen_ = queries;
    shift_watched_at_ = HostClock::now().time_since_epoch().count();
  }
  // The request is taken once. If the query count is 7 then, Shift stays down while it is 7 and is
  // let go at the first call that sees another count.
  if (tap_wanted_.exchange(false)) {
    tapping_ = true;
    tap_queries_ = queries;
  } else if (tapping_ && queries != tap_queries_) {
    tapping_ = false;
  }
  uint8_t wanted = uint8_t(QueuedKeySource::wanted_shift_state(keyboard) | (tapping_ ? shift_bits::kLeftShift : 0));
  if (hold_wanted_) wanted |= shift_bits::kLeftShift | shift_bits::kCtrl;
  return wanted;
}

}  // namespace kvo
