// LocalFrames: the value a parameter or LOCAL variable had before the call,
// saved on the control stack and put back when the call ends.
#pragma once

#include <cstring>

#include "core/formats.h"
#include "core/interpreter.h"
#include "exec/frames.h"
#include "exec/machine_stack.h"
#include "values/variables.h"

namespace kvo {

// load_numeric and store_number with their commonest case, an integer
// variable holding or given an integer, done here without the call.
inline Number variable_number(const Interpreter& in, VariableRef var) {
  if (var.type == type_code::kInteger) return int_value(int32_t(in.mem.dword(var.address)));
  return load_numeric(in, var);
}
[[gnu::always_inline]] inline void assign_number(Interpreter& in, VariableRef var, Number v) {
  if (var.type == type_code::kInteger && v.exponent == 0) {
    in.mem.set_dword(var.address, v.word);
  } else {
    store_number(in, var, v);
  }
}

// The parts of push_local and pop_local that calls rarely need.
void push_local_string(Interpreter& in, VariableRef var);
void pop_local_by_fields(Interpreter& in);

// A numeric LocalFrame in one write, from the stack pointer up: tag,
// address, exponent and type, high word, low word. The first eight bytes
// are made as one host word, so that the copy into memory reads them
// straight from a register. Always inline: inside push_local, which is.
[[gnu::always_inline]] inline void push_local_number(Interpreter& in, VariableRef var) {
  const Number v = variable_number(in, var);
  const uint64_t head = uint64_t(frame::kLocalTag) | uint64_t(var.address) << 16 |
                        uint64_t(v.exponent) << 32 | uint64_t(var.type) << 40 | uint64_t(v.word >> 16) << 48;
  const uint16_t low = uint16_t(v.word);
  uint8_t bytes[frame::kLocalNumberSize];
  std::memcpy(bytes, &head, sizeof head);
  std::memcpy(bytes + sizeof head, &low, sizeof low);
  in.sp = moved_stack_pointer(in.sp, -frame::kLocalNumberSize);
  in.mem.set_bytes(uint16_t(in.sp), bytes);
}

// Pushes a LocalFrame holding the current value of var, then checks the
// stack's room. Inline in the loops over formals and LOCAL lists: a call
// there saved and restored more registers than the push itself takes.
[[gnu::always_inline]] inline void push_local(Interpreter& in, VariableRef var) {
  if (is_string_type(var.type)) [[unlikely]] {
    push_local_string(in, var);
  } else {
    push_local_number(in, var);
  }
  check_stack_room(in);
}

// When the frame on top is a numeric LocalFrame lying wholly below the top
// of memory (every numeric frame but a damaged stack's), assigns it back to
// its variable, removes it and returns true; else false, touching nothing.
// It is read as the two host words it was written as, tag included.
[[gnu::always_inline]] inline bool pop_numeric_local(Interpreter& in) {
  const uint32_t sp = in.sp;
  if (sp > 0x10000 - frame::kLocalNumberSize) return false;
  const uint8_t* at = in.mem.base() + sp;
  uint64_t head;
  std::memcpy(&head, at, sizeof head);
  const uint8_t type = uint8_t(head >> 40);
  if (uint16_t(head) != frame::kLocalTag || is_string_type(type)) return false;
  uint16_t low;
  std::memcpy(&low, at + sizeof head, sizeof low);
  const Number saved{uint32_t(head >> 48) << 16 | low, uint8_t(head >> 32)};
  assign_number(in, VariableRef{uint16_t(head >> 16), type}, saved);
  in.sp = sp + frame::kLocalNumberSize;
  return true;
}

// Assigns the LocalFrame on top back to its variable and removes it.
inline void pop_local(Interpreter& in) {
  if (!pop_numeric_local(in)) pop_local_by_fields(in);
}

}  // namespace kvo
