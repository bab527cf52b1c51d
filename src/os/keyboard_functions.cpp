/*
 * Turns keys read through the input vectors into expression values, so a program's replacement
 * vector serves these functions too; strings are built in the string accumulator.
 */
#include "os/keyboard_functions.h"

#include "asm/call_statements.h"
#include "os/key_input.h"

namespace kvo {

namespace {

Value one_character(Interpreter& in, uint8_t c) {
  in.mem.set_byte(kStringAccumulator, c);
  return Value::of(StringRef{kStringAccumulator, 1});
}

}  // namespace

// AH is dropped, so an internal code &88 and a data character &88 both give 136.
Value get_function(Interpreter& in, uint16_t& pos) {
  if (in.mem.byte(pos) == '(') return port_function(in, pos);
  return Value::of(int_value(call_input_vector(in).al));
}

Value get_string_function(Interpreter& in, uint16_t&) { return one_character(in, call_input_vector(in).al); }

Value inkey_function(Interpreter& in, uint16_t& pos) {
  // The cast wraps: -1 asks for 65535 centiseconds, about eleven minutes.
  const auto limit = uint16_t(operand_integer(in, pos));
  KeyCode key;
  if (!call_timed_input_vector(in, limit, key)) return Value::of(kTrue);
  return Value::of(int_value(key.al));
}

Value inkey_string_function(Interpreter& in, uint16_t& pos) {
  const auto limit = uint16_t(operand_integer(in, pos));
  KeyCode key;
  if (!call_timed_input_vector(in, limit, key)) return Value::of(StringRef{kStringAccumulator, 0});
  return one_character(in, key.al);
}

}  // namespace kvo
