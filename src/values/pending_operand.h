// The pending numeric operand of a binary operator on the machine stack
// (operator code, exponent, word: 6 bytes) and the room checks around it,
// as the decoded expressions' runners write and test them.
#pragma once

#include <cstdint>
#include <cstring>

#include "core/errors.h"
#include "core/formats.h"
#include "core/interpreter.h"
#include "values/number.h"

namespace kvo {

// One that wraps round the end of memory, byte by byte.
[[gnu::noinline, gnu::cold]] inline void store_wrapping_pending_operand(BasicMemory& mem, uint16_t at, Number n,
                                                                          uint8_t op_code) {
  const uint8_t bytes[6] = {op_code, n.exponent, uint8_t(n.word), uint8_t(n.word >> 8), uint8_t(n.word >> 16),
                            uint8_t(n.word >> 24)};
  mem.set_bytes(at, bytes);
}
// The bytes alone, at an address that does not wrap (at <= &FFFA): a
// two-byte and a four-byte piece straight from the registers (packed into
// one register first they went through the host stack), written here
// rather than through set_bytes so that the stores stay inline in the
// expression's own code.
[[gnu::always_inline]] inline void put_pending_bytes(BasicMemory& mem, uint16_t at, Number n, uint8_t op_code) {
  const uint16_t head = uint16_t(op_code | n.exponent << 8);
  uint8_t* const to = mem.base() + at;
  std::memcpy(to, &head, 2);
  std::memcpy(to + 2, &n.word, 4);
}
[[gnu::always_inline]] inline void store_pending_operand(BasicMemory& mem, uint16_t at, Number n, uint8_t op_code) {
  if (at <= 0x10000 - 6) [[likely]] {
    put_pending_bytes(mem, at, n, op_code);
    mem.writes().note_unwrapped(at, 6);
    return;
  }
  store_wrapping_pending_operand(mem, at, n, op_code);
}

// check_stack_room's test, kept inline on the decoded paths (the room
// check before every operand), for a stack pointer sp.
[[gnu::always_inline]] inline bool stack_room_below(const Interpreter& in, uint32_t sp) {
  return uint32_t(in.ws.heap_top()) + 512 < sp;
}
[[gnu::always_inline]] inline void operand_room_check(const Interpreter& in) {
  if (!stack_room_below(in, in.sp)) [[unlikely]] signal_error(err::kNoRoom);
}
// Room for an operand's check (heap_top + 512 < sp) and for a pending
// operand's below it (heap_top + 512 < sp - 6), which also keeps the pending
// operand clear of the end of memory (sp - 6 >= 512): one comparison for the
// three. In a chain the stack pointer comes back after every operator and
// nothing moves heap_top, so this holds for all its steps.
// With `levels` pending operands on top of each other (two chains joined
// by an operator: 2), the same for the lowest.
[[gnu::always_inline]] inline bool room_for_pending_operand(const Interpreter& in, uint32_t sp, uint32_t levels = 1) {
  return uint32_t(in.ws.heap_top()) + 512 + 6 * levels < sp;
}
// load_number, kept inline there too.
[[gnu::always_inline]] inline Number real_slot(const BasicMemory& mem, uint16_t at) {
  return Number{mem.dword(at), mem.byte(uint16_t(at + 4))};
}

// The right operand's room check failed with its left operand pending.
[[noreturn, gnu::noinline, gnu::cold]] inline void no_room_for_operand(Interpreter& in, uint32_t pushed) {
  in.sp = pushed;
  signal_error(err::kNoRoom);
}
[[noreturn, gnu::noinline, gnu::cold]] inline void no_room_after_pending(Interpreter& in, uint32_t pushed,
                                                                         Number left, uint8_t op_code) {
  store_pending_operand(in.mem, uint16_t(pushed), left, op_code);
  no_room_for_operand(in, pushed);
}

}  // namespace kvo
