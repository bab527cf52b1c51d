// The machine stack in BASIC memory: grows down from HIMEM; the stack
// pointer (0 to &10000) is interpreter state. Control-stack frames and the
// evaluator's pending operands are pushed here as bytes.
#pragma once

#include <cstdint>

#include "core/errors.h"
#include "core/interpreter.h"

namespace kvo {

// heap_top + 512 must stay below the stack pointer, else "No room".
inline void check_stack_room(const Interpreter& in) {
  if (uint32_t(in.ws.heap_top()) + 512 >= in.sp) signal_error(err::kNoRoom);
}

inline uint16_t stack_address(const Interpreter& in) { return uint16_t(in.sp); }

inline void push_byte(Interpreter& in, uint8_t v) {
  in.sp = (in.sp - 1) & 0x1FFFF;
  in.mem.set_byte(uint16_t(in.sp), v);
}
inline void push_word(Interpreter& in, uint16_t v) {
  in.sp = (in.sp - 2) & 0x1FFFF;
  in.mem.set_word(uint16_t(in.sp), v);
}
inline void push_dword(Interpreter& in, uint32_t v) {
  in.sp = (in.sp - 4) & 0x1FFFF;
  in.mem.set_dword(uint16_t(in.sp), v);
}
inline uint8_t pop_byte(Interpreter& in) {
  uint8_t v = in.mem.byte(uint16_t(in.sp));
  in.sp = (in.sp + 1) & 0x1FFFF;
  return v;
}
inline uint16_t pop_word(Interpreter& in) {
  uint16_t v = in.mem.word(uint16_t(in.sp));
  in.sp = (in.sp + 2) & 0x1FFFF;
  return v;
}
inline uint32_t pop_dword(Interpreter& in) {
  uint32_t v = in.mem.dword(uint16_t(in.sp));
  in.sp = (in.sp + 4) & 0x1FFFF;
  return v;
}

}  // namespace kvo
