#include "values/string_functions.h"

#include "core/errors.h"
#include "core/formats.h"
#include "core/tokeniser.h"
#include "exec/machine_stack.h"

namespace kvo {
namespace {

constexpr uint8_t kArgumentCode = 0;  // operator code of a waiting argument


// The first string argument, then its comma; the string waits on the stack.
void first_string_argument(Interpreter& in, uint16_t& pos) {
  const StringRef s = evaluate_string(in, pos);
  expect_comma(in, pos);
  push_string(in, s, kArgumentCode);
}

uint8_t count_argument(Interpreter& in, uint16_t& pos) { return uint8_t(evaluate_integer(in, pos)); }

// The last count bytes of the accumulator string s, moved to its start.
StringRef keep_last(Interpreter& in, StringRef s, uint8_t count) {
  in.mem.copy(kStringAccumulator, uint16_t(kStringAccumulator + s.length - count), count);
  return {kStringAccumulator, count};
}

StringRef keep_first(StringRef s, uint8_t count) { return {s.address, count < s.length ? count : s.length}; }

}  // namespace

Value left_function(Interpreter& in, uint16_t& pos) {
  first_string_argument(in, pos);
  const uint8_t n = count_argument(in, pos);
  const StringRef s = pop_string_to_accumulator(in);
  expect_close_bracket(in, pos);
  return Value::of(keep_first(s, n));
}

Value right_function(Interpreter& in, uint16_t& pos) {
  first_string_argument(in, pos);
  const uint8_t n = count_argument(in, pos);
  const StringRef s = pop_string_to_accumulator(in);
  expect_close_bracket(in, pos);
  if (n >= s.length) return Value::of(s);
  return Value::of(keep_last(in, s, n));
}

Value mid_function(Interpreter& in, uint16_t& pos) {
  first_string_argument(in, pos);
  const uint8_t start = count_argument(in, pos);
  const bool has_count = accept_comma(in, pos);
  const uint8_t n = has_count ? count_argument(in, pos) : 0;
  StringRef s = pop_string_to_accumulator(in);
  expect_close_bracket(in, pos);
  if (start != 0) s = start - 1 >= s.length ? StringRef{kStringAccumulator, 0} : keep_last(in, s, uint8_t(s.length - start + 1));
  return Value::of(has_count ? keep_first(s, n) : s);
}

Value string_function(Interpreter& in, uint16_t& pos) {
  const uint8_t n = count_argument(in, pos);
  expect_comma(in, pos);
  const StringRef s = evaluate_string(in, pos);
  expect_close_bracket(in, pos);
  if (n == 0) return Value::of(StringRef{kStringAccumulator, 0});
  if (n == 1 || s.length == 0) return Value::of(s);
  if (n * s.length > kMaxStringLength) signal_error(err::kStringTooLong);
  const unsigned total = n * s.length;
  in.mem.copy(kStringAccumulator, s.address, s.length);
  // The copies made so far double each time: the same bytes in a few moves.
  for (unsigned done = s.length; done < total;) {
    const unsigned more = done < total - done ? done : total - done;
    in.mem.copy(uint16_t(kStringAccumulator + done), kStringAccumulator, more);
    done += more;
  }
  return Value::of(StringRef{kStringAccumulator, uint8_t(total)});
}

// The haystack stays on the stack; the needle joins it while a start
// position is evaluated.
Value instr_function(Interpreter& in, uint16_t& pos) {
  first_string_argument(in, pos);
  StringRef t = evaluate_string(in, pos);
  uint16_t offset = 0;
  if (accept_comma(in, pos)) {
    push_string(in, t, kArgumentCode);
    const uint16_t p = uint16_t(evaluate_integer(in, pos));
    offset = p == 0 ? 0 : uint16_t(p - 1);
    t = pop_string_to_accumulator(in);
  }
  expect_close_bracket(in, pos);

  const uint16_t s = waiting_string_bytes(in);
  const uint8_t s_length = waiting_string_length(in);
  int found = 0;
  if (offset < s_length && t.length != 0 && t.length <= s_length) {
    for (int i = offset; i + t.length <= s_length && found == 0; ++i) {
      int j = 0;
      while (j < t.length && in.mem.byte(uint16_t(s + i + j)) == in.mem.byte(uint16_t(t.address + j))) ++j;
      if (j == t.length) found = i + 1;
    }
  }
  drop_waiting_string(in);
  return Value::of(int_value(found));
}

// The string is tokenised in the accumulator and evaluated from a copy on
// the machine stack, so that the evaluation may use the accumulator and
// nest further EVALs.
Value eval_function(Interpreter& in, uint16_t& pos) {
  const StringRef s = copy_to_accumulator(in, operand_string(in, pos));
  const uint16_t end = tokenise(in.mem, s.address, s.address, TokeniseState::kPlain);
  in.mem.set_byte(end, kCR);
  const uint32_t length = uint16_t(end - s.address) + 1u;
  check_stack_room(in);
  in.sp = moved_stack_pointer(in.sp, -int32_t(length));
  uint16_t text = uint16_t(in.sp);
  in.mem.copy(text, s.address, length);
  const Value v = evaluate(in, text);
  in.sp = moved_stack_pointer(in.sp, int32_t(length));
  return v;
}

}  // namespace kvo
