/*
 * Feeds the keyboard from a list of script steps and then from a byte stream. supply() answers a
 * demand for a key, poll() lets timed steps happen, and both first run settle(), which moves next_
 * past every step that needs no demand. mark_ is the time that pauses and Shift holds count from,
 * and key_due_ lets one key through after a pause. start() must come before the others, so that a
 * leading pause counts from the right moment.
 */
#include "front/scripted_keys.h"

#include <algorithm>

#include "front/pc_keys.h"

namespace kvo {

ScriptedKeySource::ScriptedKeySource(std::vector<ScriptStep> steps, std::istream* input)
    : steps_(std::move(steps)), input_(input) {}

void ScriptedKeySource::start(Keyboard& keyboard) {
  mark_ = keyboard.clock().now();
  settle(keyboard, mark_);
}

bool ScriptedKeySource::at_pause() const {
  return next_ < steps_.size() && steps_[next_].kind == ScriptStep::Kind::kPause;
}

Clock::Instant ScriptedKeySource::pause_end() const {
  return mark_ + Clock::centiseconds(steps_[next_].centiseconds);
}

void ScriptedKeySource::type(Keyboard& keyboard, KeyEvent key, Clock::Instant when) {
  keyboard.type_key(key);  // a full buffer drops it, as on a PC
  mark_ = when;
}

void ScriptedKeySource::settle(Keyboard& keyboard, Clock::Instant now) {
  // Clears the left Shift bit alone, so the other shift states stay as they are; kNever then marks
  // that no hold is running.
  if (now >= shift_release_) {
    keyboard.set_shift_state(uint8_t(keyboard.shift_state() & ~shift_bits::kLeftShift));
    shift_release_ = Clock::kNever;
  }
  while (next_ < steps_.size()) {
    const ScriptStep& step = steps_[next_];
    switch (step.kind) {
      case ScriptStep::Kind::kPause:
        if (now < pause_end()) return;
        // The new mark is the pause's end and not now, so late calls add no drift: two pauses of
        // 50 in a row end 50 and 100 centiseconds after the old mark.
        mark_ = pause_end();
        key_due_ = true;
        break;
      case ScriptStep::Kind::kHoldShift:
        keyboard.set_shift_state(uint8_t(keyboard.shift_state() | shift_bits::kLeftShift));
        // The hold does not stop the loop: the steps after it go on while Shift is down.
        shift_release_ = mark_ + Clock::centiseconds(step.centiseconds);
        break;
      case ScriptStep::Kind::kKey:
        if (!key_due_) return;
        key_due_ = false;
        type(keyboard, step.key, mark_);
        break;
    }
    ++next_;
  }
}

KeySource::Supply ScriptedKeySource::supply(Keyboard& keyboard, Clock::Instant limit) {
  Clock& clock = keyboard.clock();
  settle(keyboard, clock.now());
  if (keyboard.has_key()) return Supply::kTyped;
  if (at_pause()) {
    const Clock::Instant end = pause_end();
    // If limit comes before the pause's end, settle() leaves the pause in place and the caller is
    // told kLater.
    clock.wait_until(std::min(end, limit));
    settle(keyboard, clock.now());
    return keyboard.has_key() ? Supply::kTyped : Supply::kLater;
  }
  // settle() stops only at a running pause or at a key without key_due_, so the step left here is
  // a key.
  if (next_ < steps_.size()) {  // a key typed on demand
    const KeyEvent key = steps_[next_++].key;
    key_due_ = false;
    type(keyboard, key, clock.now());
    // Runs what follows the key now, such as a Shift hold, instead of at the next call.
    settle(keyboard, clock.now());
    return Supply::kTyped;
  }
  const std::optional<KeyEvent> key = next_input_key();
  if (!key) return Supply::kExhausted;
  key_due_ = false;
  type(keyboard, *key, clock.now());
  return Supply::kTyped;
}

Clock::Instant ScriptedKeySource::poll(Keyboard& keyboard) {
  const Clock::Instant now = keyboard.clock().now();
  settle(keyboard, now);
  // The next moment at which something happens unasked: a pause ending or Shift being released,
  // whichever is sooner.
  return std::min(at_pause() ? pause_end() : Clock::kNever, shift_release_);
}

std::optional<KeyEvent> ScriptedKeySource::next_input_key() {
  if (input_ == nullptr) return std::nullopt;
  for (;;) {
    // The hook runs only when the stream has no bytes ready, so buffered input does not trigger it
    // for each key.
    if (before_input_ && input_->rdbuf() != nullptr && input_->rdbuf()->in_avail() <= 0) before_input_();
    const int c = input_->get();
    if (c == std::char_traits<char>::eof()) return std::nullopt;
    // CR already typed Return, so the LF of a CR LF pair is skipped: CR LF gives one Return, LF LF
    // gives two.
    const bool lf_after_cr = c == '\n' && after_cr_;
    after_cr_ = c == '\r';
    if (lf_after_cr) continue;
    return key_for_byte(c == '\n' ? uint8_t('\r') : uint8_t(c));
  }
}

}  // namespace kvo
