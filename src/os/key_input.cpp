#include "os/key_input.h"

#include "asm/machine_call.h"
#include "asm/os_vectors.h"
#include "core/errors.h"
#include "core/formats.h"
#include "os/channel_hooks.h"
#include "os/escape.h"
#include "os/key_definitions.h"
#include "os/key_translation.h"
#include "os/key_workspace.h"

namespace kvo {

namespace {

constexpr uint8_t kEscapeKey = 27;
constexpr uint8_t kLineFeed = 10;
constexpr uint8_t kFirstDefinableKey = 0x80;
constexpr uint8_t kLastDefinableKey = 0x9B;

// The byte a far pointer of the expansion reaches: a *KEY text in BASIC
// memory, a keyword string in the constant area, or anything a program has
// pointed it at.
uint8_t expansion_byte(Interpreter& in, uint16_t segment, uint16_t offset) {
  if (segment == kBasicSegment) return in.mem.byte(offset);
  if (segment == kNativeSegment && offset < kKeywordKeyAreaSize) return keyword_key_area()[offset];
  return in.pc.memory.read8(linear_address(segment, offset));
}

uint8_t take_expansion_byte(Interpreter& in) {
  BasicMemory& mem = in.mem;
  const uint16_t offset = mem.word(ws::kExpansionOffset);
  const uint8_t b = expansion_byte(in, mem.word(ws::kExpansionSegment), offset);
  mem.set_word(ws::kExpansionOffset, uint16_t(offset + 1));
  mem.set_byte(ws::kExpansionCount, uint8_t(mem.byte(ws::kExpansionCount) - 1));
  return b;
}

void start_expansion(Interpreter& in, uint16_t segment, uint16_t offset, uint8_t length) {
  in.mem.set_word(ws::kExpansionSegment, segment);
  in.mem.set_word(ws::kExpansionOffset, offset);
  in.mem.set_byte(ws::kExpansionCount, length);
}

// The *KEY number of an internal code &80 to &9B: Ctrl-2 is key 0, F1 to
// F10 keys 1 to 10, and the editing keys follow from 11.
int key_number(uint8_t internal_code) {
  const int n = internal_code ^ 0x90;
  return n >= kKeyCount ? n - 12 : n;
}

// Starts the expansion of a defined key; false when it has no text.
bool expand_defined_key(Interpreter& in, uint8_t internal_code) {
  const uint16_t record = key_record(in, key_number(internal_code));
  if (record == 0) return false;
  const uint8_t length = in.mem.byte(record);
  if (length == 0) return false;
  start_expansion(in, kBasicSegment, uint16_t(record + 1), length);
  return true;
}

void note_escape(Interpreter& in, const KeyCode& key) {
  const uint8_t flags = in.ws.status_flags();
  if (key.al == kEscapeKey && !(flags & status::kEscapeDisabled))
    in.ws.set_status_flags(flags | status::kEscapePending);
}

// One byte of the *EXEC file. The handle is held at 0 during the read, so
// a read error leaves *EXEC off; the file closes once its end is read.
// A lone LF (a Linux line end) reads as CR.
KeyCode exec_byte(Interpreter& in, uint16_t handle) {
  in.mem.set_word(ws::kExecHandle, 0);
  uint8_t b = read_from_dos_handle(in, handle);
  if (b == kLineFeed && !in.exec_after_cr) b = kCR;
  in.exec_after_cr = b == kCR;
  if (dos_handle_at_end(in, handle)) {
    close_dos_handle(in, handle);
  } else {
    in.mem.set_word(ws::kExecHandle, handle);
  }
  return {b, b};
}

}  // namespace

bool key_fetch(Interpreter& in, KeyCode& key) {
  Keyboard& keyboard = in.pc.keyboard;
  for (;;) {
    if (in.mem.byte(ws::kExpansionCount) != 0) {
      const uint8_t b = take_expansion_byte(in);
      key = {b, b};
      return true;
    }
    const std::optional<uint8_t> c = keyboard.dos_direct_input();
    if (!c) return false;
    if (*c != 0) {
      key = {*c, *c};
      return true;
    }
    const uint8_t code = translate_extended_key(keyboard.dos_direct_input().value_or(0));
    if (code == 0) return false;
    if (code >= kFirstDefinableKey && code <= kLastDefinableKey) {
      if (!expand_defined_key(in, code)) {
        key = {code, 0};
        return true;
      }
    } else if (code >= kFirstKeywordKey && code <= kLastKeywordKey) {
      start_expansion(in, kNativeSegment, keyword_key_offset(code), uint8_t(keyword_key_text(code).size()));
    } else {
      key = {code, 0};
      return true;
    }
  }
}

KeyCode key_read(Interpreter& in) {
  const uint16_t exec = in.mem.word(ws::kExecHandle);
  if (exec != 0) return exec_byte(in, exec);
  KeyCode key;
  while (!key_fetch(in, key)) {
    // The end of input ends the run; so does a signal that broke the wait.
    if (!in.pc.keyboard.wait_for_key()) {
      if (in.pc.stop_request.load()) throw InterpreterExit{kStoppedStatus};
      throw InterpreterExit{0, true};
    }
  }
  note_escape(in, key);
  return key;
}

// The deadline is kept on the model's running time, which never steps back,
// so a wait across midnight needs no correction of the time of day.
bool timed_key_read(Interpreter& in, uint16_t limit, KeyCode& key) {
  const Clock::Instant deadline = in.pc.clock.now() + Clock::centiseconds(limit);
  for (;;) {
    if (key_fetch(in, key)) {
      note_escape(in, key);
      return true;
    }
    if (!in.pc.keyboard.wait_for_key_until(deadline)) return false;
  }
}

// A key that translates to nothing ends key_fetch's answer early, so the
// buffer is also checked: every key typed ahead goes.
void flush_keyboard(Interpreter& in) {
  KeyCode key;
  while (key_fetch(in, key) || in.pc.keyboard.has_key()) {
  }
  escape_poll(in);
}

// A vector still holding its default calls the C++ routine directly; a
// replacement runs on the processor.
KeyCode call_input_vector(Interpreter& in) {
  if (vector_calls_default(in, ws::kInputVector)) return key_read(in);
  Registers r = vector_call_registers(in, ws::kInputVector);
  run_far_call(in, r);
  return KeyCode{uint8_t(r.ax), uint8_t(r.ax >> 8)};
}

bool call_timed_input_vector(Interpreter& in, uint16_t limit, KeyCode& key) {
  if (vector_calls_default(in, ws::kTimedInputVector)) return timed_key_read(in, limit, key);
  Registers r = vector_call_registers(in, ws::kTimedInputVector);
  r.ax = limit;
  run_far_call(in, r);
  if ((r.flags & flag::kCF) == 0) return false;
  key = KeyCode{uint8_t(r.ax), uint8_t(r.ax >> 8)};
  return true;
}

}  // namespace kvo
