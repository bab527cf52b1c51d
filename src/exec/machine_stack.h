// The machine stack in BASIC memory: grows down from HIMEM; the stack
// pointer (0 to &10000) is interpreter state. Control-stack frames and the
// evaluator's pending operands are pushed here as bytes.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/formats.h"
#include "core/interpreter.h"

namespace kvo {

// heap_top + 512 must stay below the stack pointer, else "No room". Always
// inline: a compare and a branch, which every statement and operand makes.
[[gnu::always_inline]] inline void check_stack_room(const Interpreter& in) {
  if (uint32_t(in.ws.heap_top()) + 512 >= in.sp) signal_error(err::kNoRoom);
}

inline uint16_t stack_address(const Interpreter& in) { return uint16_t(in.sp); }

inline void push_byte(Interpreter& in, uint8_t v) {
  in.sp = moved_stack_pointer(in.sp, -1);
  in.mem.set_byte(uint16_t(in.sp), v);
}
inline void push_word(Interpreter& in, uint16_t v) {
  in.sp = moved_stack_pointer(in.sp, -2);
  in.mem.set_word(uint16_t(in.sp), v);
}
inline void push_dword(Interpreter& in, uint32_t v) {
  in.sp = moved_stack_pointer(in.sp, -4);
  in.mem.set_dword(uint16_t(in.sp), v);
}
inline uint8_t pop_byte(Interpreter& in) {
  uint8_t v = in.mem.byte(uint16_t(in.sp));
  in.sp = moved_stack_pointer(in.sp, 1);
  return v;
}
inline uint16_t pop_word(Interpreter& in) {
  uint16_t v = in.mem.word(uint16_t(in.sp));
  in.sp = moved_stack_pointer(in.sp, 2);
  return v;
}
inline uint32_t pop_dword(Interpreter& in) {
  uint32_t v = in.mem.dword(uint16_t(in.sp));
  in.sp = moved_stack_pointer(in.sp, 4);
  return v;
}

// A string waiting on the machine stack (a pending operand or argument, as
// push_string leaves it): an operator code at the stack pointer, the length
// above it, then the bytes.
inline uint8_t waiting_string_length(const Interpreter& in) { return in.mem.byte(uint16_t(in.sp + 1)); }
inline uint16_t waiting_string_bytes(const Interpreter& in) { return uint16_t(in.sp + 2); }
inline void drop_waiting_string(Interpreter& in) {
  in.sp = moved_stack_pointer(in.sp, 2 + waiting_string_length(in));
}

}  // namespace kvo
