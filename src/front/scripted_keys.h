// A key source that types a key script and then a byte stream, so that a
// run never depends on timing.
//
// A key is typed only when the interpreter waits for one and finds the
// buffer empty, one key at a time; the Escape poll never causes typing.
// The exception is the key after a pause, which arrives by itself when the
// clock reaches the end of the pause (counted from the previous key, or
// from the end of the previous pause); the keys after it are typed on
// demand again. Input bytes follow the script: LF or CR LF types Return,
// other bytes type the key that produces them.
#pragma once

#include <cstddef>
#include <functional>
#include <istream>
#include <optional>
#include <vector>

#include "front/key_script.h"
#include "pc/keyboard.h"

namespace kvo {

class ScriptedKeySource : public KeySource {
 public:
  // `input` may be null (nothing after the script).
  ScriptedKeySource(std::vector<ScriptStep> steps, std::istream* input);

  // Called before a read of the input that might block (to flush output
  // that someone at the other end of a pipe is waiting for).
  void set_before_input(std::function<void()> hook) { before_input_ = std::move(hook); }

  // Starts the script's timing: a pause at its very start counts from now.
  void start(Keyboard& keyboard);

  Supply supply(Keyboard& keyboard, Clock::Instant limit) override;
  Clock::Instant poll(Keyboard& keyboard) override;

 private:
  bool at_pause() const;
  Clock::Instant pause_end() const;
  // Takes the steps that need no demand: pauses that have ended, the key
  // after each (typed at once), Shift holds. Stops at a key that waits for
  // demand or at a pause still running.
  void settle(Keyboard& keyboard, Clock::Instant now);
  void type(Keyboard& keyboard, KeyEvent key, Clock::Instant when);
  std::optional<KeyEvent> next_input_key();

  std::vector<ScriptStep> steps_;
  size_t next_ = 0;
  Clock::Instant mark_ = 0;  // pauses count from here
  bool key_due_ = false;     // a pause has ended: the next key comes unasked
  Clock::Instant shift_release_ = Clock::kNever;
  std::istream* input_;
  bool after_cr_ = false;
  std::function<void()> before_input_;
};

}  // namespace kvo
