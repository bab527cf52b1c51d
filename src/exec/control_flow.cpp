#include "exec/control_flow.h"

#include <cstddef>
#include <cstring>

#include "core/error_report.h"
#include "core/errors.h"
#include "core/formats.h"
#include "core/line_numbers.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/control_stack.h"
#include "exec/machine_stack.h"
#include "exec/procedures.h"
#include "exec/statement_loop.h"
#include "pc/write_tracker.h"
#include "values/evaluator.h"
#include "values/number.h"
#include "values/variables.h"

namespace kvo {

namespace {

// The line that GOTO, GOSUB, THEN and ELSE name, entered with TRACE output.
uint16_t jump_to_line(Interpreter& in, int32_t number) {
  if (number < 0 || number > 0xFFFF) signal_error(err::kNoSuchLine);
  LineSearch at = find_line(in, uint16_t(number));
  if (!at.found) signal_error(err::kNoSuchLine);
  return next_line(in, at.position);
}

// A line operand that must end its statement (GOTO, GOSUB).
int32_t line_operand(Interpreter& in, uint16_t& pos) {
  int32_t number = operand_integer(in, pos);
  pos = expect_end_of_statement(in, pos);
  return number;
}

// After THEN or ELSE: a line-number token jumps, anything else runs.
uint16_t enter_branch(Interpreter& in, uint16_t pos) {
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) == tok::kLineNumber) {
    uint16_t p = uint16_t(pos + 1);
    return jump_to_line(in, decode_line_number(in.mem, p));
  }
  return pos;
}

// The first ELSE or CR from pos: the ELSE branch, or the next line.
uint16_t take_else_branch(Interpreter& in, uint16_t pos, int error_at_line_end) {
  for (uint32_t n = 0; n < 0x10000; ++n, pos = uint16_t(pos + 1)) {
    uint8_t b = in.mem.byte(pos);
    if (b == tok::kElse) return enter_branch(in, uint16_t(pos + 1));
    if (b == kCR) break;
  }
  if (error_at_line_end != 0) signal_error(error_at_line_end);
  return pos;
}

// The ON item after skipping `count` separators, or 0 when the statement
// ends first.
uint16_t find_on_item(const Interpreter& in, uint16_t pos, int count, uint8_t separator) {
  for (uint32_t n = 0; count > 0 && n < 0x10000; ++n, pos = uint16_t(pos + 1)) {
    uint8_t b = in.mem.byte(pos);
    if (b == ':' || b == kCR || b == tok::kElse) return 0;
    if (b == separator) --count;
  }
  return pos;
}

}  // namespace

void push_gosub(Interpreter& in, uint16_t return_position) {
  push_word(in, return_position);
  check_stack_room(in);
  push_word(in, frame::kGosubTag);
}

uint16_t stmt_goto(Interpreter& in, uint16_t pos) { return jump_to_line(in, line_operand(in, pos)); }

uint16_t stmt_gosub(Interpreter& in, uint16_t pos) {
  int32_t number = operand_integer(in, pos);
  push_gosub(in, pos);
  pos = expect_end_of_statement(in, pos);
  return jump_to_line(in, number);
}

uint16_t stmt_return(Interpreter& in, uint16_t) { return return_from_gosub(in); }

uint16_t stmt_if(Interpreter& in, uint16_t pos) {
  const int32_t condition = evaluate_integer(in, pos);
  return take_if_branch(in, pos, condition);
}

uint16_t take_if_branch(Interpreter& in, uint16_t pos, int32_t condition) {
  if (condition == 0) return take_else_branch(in, pos, 0);
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) == tok::kThen) return enter_branch(in, uint16_t(pos + 1));
  return pos;
}

uint16_t stmt_on(Interpreter& in, uint16_t pos) {
  if (in.mem.byte(pos) == tok::kError) return on_error(in, uint16_t(pos + 1));
  const int32_t selector = evaluate_integer(in, pos);
  return take_on_branch(in, pos, selector);
}

uint16_t take_on_branch(Interpreter& in, uint16_t pos, int32_t selector) {
  skip_spaces(in.mem, pos);
  uint8_t kind = in.mem.byte(pos);
  if (kind != tok::kGoto && kind != tok::kGosub && kind != tok::kProc) signal_error(err::kOnSyntax);
  pos = uint16_t(pos + 1);
  uint8_t separator = kind == tok::kProc ? tok::kProc : ',';
  uint16_t item = selector >= 1 && selector <= 255 ? find_on_item(in, pos, selector - 1, separator) : 0;
  if (item == 0) return take_else_branch(in, pos, err::kOnRange);
  if (kind == tok::kGoto) return jump_to_line(in, operand_integer(in, item));
  uint16_t end = skip_statement(in, item);
  if (kind == tok::kGosub) {
    int32_t number = operand_integer(in, item);
    push_gosub(in, end);
    return jump_to_line(in, number);
  }
  return call_procedure(in, item, end);
}

uint16_t stmt_repeat(Interpreter& in, uint16_t pos) {
  push_word(in, pos);
  check_stack_room(in);
  push_word(in, frame::kRepeatTag);
  return pos;
}

uint16_t stmt_until(Interpreter& in, uint16_t pos) { return until_condition(in, pos); }

uint16_t stmt_for(Interpreter& in, uint16_t pos) {
  VariableRef var = find_or_create_variable(in, pos);
  if (is_string_type(var.type)) signal_error(err::kForVariable);
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != '=') signal_error(err::kMistake);
  return start_for_loop(in, var, uint16_t(pos + 1));
}

uint16_t start_for_loop(Interpreter& in, VariableRef var, uint16_t pos) {
  store_number(in, var, evaluate_number(in, pos));
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) != tok::kTo) signal_error(err::kNoTo);
  pos = uint16_t(pos + 1);
  Number limit = evaluate_number(in, pos);
  Number step = int_value(1);
  skip_spaces(in.mem, pos);
  if (in.mem.byte(pos) == tok::kStep) {
    pos = uint16_t(pos + 1);
    step = evaluate_number(in, pos);
  }
  // The frame below its tag in one write: the same bytes as pushing the
  // limit, the step, the loop position and the address in turn.
  uint8_t fields[frame::kForSize - 2];
  const auto put = [&fields](int offset, const void* bytes, std::size_t count) {
    std::memcpy(fields + (offset - 2), bytes, count);
  };
  put(frame::kForVariable, &var.address, 2);
  put(frame::kForLoopPosition, &pos, 2);
  put(frame::kForStep, &step.word, 4);
  put(frame::kForStep + 4, &step.exponent, 1);
  put(frame::kForStep + 5, &var.type, 1);
  put(frame::kForLimit, &limit.word, 4);
  put(frame::kForLimit + 4, &limit.exponent, 1);
  put(frame::kForLimit + 5, &var.type, 1);
  in.sp = moved_stack_pointer(in.sp, -int32_t(sizeof fields));
  in.mem.set_bytes(uint16_t(in.sp), fields);
  check_stack_room(in);
  push_word(in, frame::kForTag);
  return pos;
}

namespace {

// Whether a counter that has reached value is past the limit, for a step
// of that sign.
bool past_limit(int32_t value, bool negative_step, int32_t limit) {
  return negative_step ? value < limit : limit < value;
}
bool past_limit(Number value, Number step, Number limit) {
  return is_negative(step) ? compare(value, limit) < 0 : compare(limit, value) < 0;
}

// A counter in a real slot at `at` (not round the end of memory):
// add(value, step), except that the sum of two whole numbers (whole
// reals, or integers) that fits 32 bits is exact, so it is made in
// integers: the IntValue of two integers, else its exact real, the bytes
// add() gives.
[[gnu::noinline]] bool step_real_counter(Interpreter& in, uint16_t at, Number value, Number step, Number limit) {
  int32_t a, b, sum;
  Number next;
  if (whole_value(value, a) && whole_value(step, b) && !__builtin_add_overflow(a, b, &sum))
    next = (value.exponent | step.exponent) == 0 ? int_value(sum) : to_real(int_value(sum));
  else
    next = add(value, step);
  uint8_t* const slot = in.mem.base() + at;
  std::memcpy(slot, &next.word, 4);
  slot[4] = next.exponent;
  const bool finished = past_limit(next, step, limit);
  in.mem.writes().note_unwrapped(at, 5);
  return finished;
}

// NEXT as the statement is written: the frame and the counter read through
// the wrapping accessors, the counter stored by store_number (a byte
// counter, an integer counter given a real, a frame round the end of
// memory).
[[gnu::noinline]] bool step_any_counter(Interpreter& in) {
  const BasicMemory& mem = in.mem;
  const uint16_t base = uint16_t(in.sp);
  const VariableRef var{mem.word(uint16_t(base + frame::kForVariable)), mem.byte(uint16_t(base + frame::kForStep + 5))};
  const Number step = load_number(mem, uint16_t(base + frame::kForStep));
  const Number limit = load_number(mem, uint16_t(base + frame::kForLimit));
  const Number next = add(load_numeric(in, var), step);
  store_number(in, var, next);
  return past_limit(next, step, limit);
}

}  // namespace

// The counters of nearly every loop directly in memory: an integer
// variable stepped by an integer, or a real one, not round the end of
// memory. All of the frame is read before the counter is
// written (it might lie inside the frame); the bytes written and the write
// noted are those of store_number.
bool step_for_frame(Interpreter& in) {
  const uint16_t base = uint16_t(in.sp);
  uint8_t* const m = in.mem.base();
  if (base > 0x10000 - frame::kForSize) [[unlikely]]
    return step_any_counter(in);
  const uint8_t* const f = m + base;
  const uint8_t type = f[frame::kForStep + 5];
  const unsigned size = type == type_code::kInteger ? 4 : type == type_code::kReal ? 5 : 0;
  uint16_t at;
  std::memcpy(&at, f + frame::kForVariable, 2);
  if (size == 0 || at > 0x10000 - size) return step_any_counter(in);
  Number step, limit, value;
  std::memcpy(&step.word, f + frame::kForStep, 4);
  step.exponent = f[frame::kForStep + 4];
  std::memcpy(&limit.word, f + frame::kForLimit, 4);
  limit.exponent = f[frame::kForLimit + 4];
  std::memcpy(&value.word, m + at, 4);
  value.exponent = size == 5 ? m[at + 4] : 0;

  int32_t sum;
  if ((value.exponent | step.exponent) == 0 && !__builtin_add_overflow(value.as_int(), step.as_int(), &sum)) {
    // An integer sum: a real slot's exponent byte is written as the 0 it holds.
    std::memcpy(m + at, &sum, 4);
    const bool finished = limit.exponent == 0 ? past_limit(sum, step.as_int() < 0, limit.as_int())
                                              : past_limit(int_value(sum), step, limit);
    in.mem.writes().note_unwrapped(at, size);
    return finished;
  }
  // An integer variable given a real goes through to_int32 ("Too big").
  if (size == 4) return step_any_counter(in);
  return step_real_counter(in, at, value, step, limit);
}

uint16_t stmt_next(Interpreter& in, uint16_t pos) {
  BasicMemory& mem = in.mem;
  for (;;) {
    unwind_error_local_frames(in);
    if (top_frame_tag(in, frame::kForSize) != frame::kForTag) signal_error(err::kNoFor);
    uint16_t p = pos;
    if (!end_of_statement(in, p) && mem.byte(p) != ',') {
      Lookup named = find_variable(in, pos);
      uint16_t address = named.found() ? named.ref.address : 0;
      while (frame_word(in, frame::kForVariable) != address || !named.found()) {
        drop_frame(in, frame::kForSize);
        unwind_error_local_frames(in);
        if (top_frame_tag(in, frame::kForSize) != frame::kForTag) signal_error(err::kCantMatchFor);
      }
    }
    if (!step_for_frame(in)) return frame_word(in, frame::kForLoopPosition);
    drop_frame(in, frame::kForSize);
    skip_spaces(mem, pos);
    if (mem.byte(pos) != ',') return pos;
    pos = uint16_t(pos + 1);
  }
}

}  // namespace kvo
