#include "vdu/keyboard_waits.h"

#include <algorithm>

#include "os/escape.h"
#include "pc/keyboard.h"
#include "vdu/screen_platform.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kEitherShift = shift_bits::kLeftShift | shift_bits::kRightShift;
constexpr Clock::Instant kLongestStep = Clock::centiseconds(1);

// One step of a wait: the key source types what is due and the clock moves
// on, by at most a centisecond. False when nothing could ever change.
bool let_time_pass(Interpreter& in) {
  Keyboard& keyboard = in.pc.keyboard;
  KeySource* source = keyboard.source();
  if (source == nullptr) return false;
  const Clock::Instant due = source->poll(keyboard);
  if (due == Clock::kNever) return false;
  Clock& clock = in.pc.clock;
  const Clock::Instant now = clock.now();
  clock.wait_until(std::clamp(due, now + Clock::kPollStep, now + kLongestStep));
  return true;
}

bool ctrl_shift_held(Interpreter& in) {
  const uint8_t state = read_shift_state(in);
  return (state & shift_bits::kCtrl) != 0 && (state & kEitherShift) != 0;
}

}  // namespace

void wait_while_ctrl_shift(Interpreter& in) {
  while (ctrl_shift_held(in)) {
    if (!let_time_pass(in)) return;
  }
}

void wait_for_shift_or_escape(Interpreter& in) {
  for (;;) {
    if (read_shift_state(in) & kEitherShift) return;
    escape_poll(in);
    if (VduState(in).flag(status::kEscapePending)) return;
    if (!let_time_pass(in)) {
      // The key source has nothing more to deliver by itself; the keys it
      // typed just now may hold the Escape that ends the pause.
      escape_poll(in);
      return;
    }
  }
}

}  // namespace kvo
