#include "exec/control_flow.h"

#include <cstring>

#include "core/error_report.h"
#include "core/errors.h"
#include "core/line_numbers.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/control_stack.h"
#include "exec/machine_stack.h"
#include "exec/procedures.h"
#include "exec/statement_loop.h"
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

uint16_t stmt_return(Interpreter& in, uint16_t) {
  unwind_error_local_frames(in);
  if (top_frame_tag(in, frame::kGosubSize) != frame::kGosubTag) signal_error(err::kNoGosub);
  uint16_t back = frame_word(in, frame::kReturnPosition);
  drop_frame(in, frame::kGosubSize);
  return back;
}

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

uint16_t stmt_until(Interpreter& in, uint16_t pos) {
  unwind_error_local_frames(in);
  if (top_frame_tag(in, frame::kRepeatSize) != frame::kRepeatTag) signal_error(err::kNoRepeat);
  if (evaluate_integer(in, pos) == 0) return frame_word(in, frame::kReturnPosition);
  drop_frame(in, frame::kRepeatSize);
  return pos;
}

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
  push_word(in, uint16_t(var.type << 8 | limit.exponent));
  push_dword(in, limit.word);
  push_word(in, uint16_t(var.type << 8 | step.exponent));
  push_dword(in, step.word);
  push_word(in, pos);
  push_word(in, var.address);
  check_stack_room(in);
  push_word(in, frame::kForTag);
  return pos;
}

bool step_for_frame(Interpreter& in) {
  // The frame's 18 bytes in one read (they wrap only on a damaged stack).
  uint8_t f[frame::kForSize];
  const uint16_t base = uint16_t(in.sp);
  if (base <= 0x10000 - frame::kForSize) [[likely]] {
    std::memcpy(f, in.mem.base() + base, sizeof f);
  } else {
    for (int i = 0; i < frame::kForSize; ++i) f[i] = in.mem.byte(uint16_t(base + i));
  }
  const auto word_at = [&f](int offset) { return uint16_t(f[offset] | f[offset + 1] << 8); };
  const auto number_at = [&f](int offset) {
    uint32_t word;
    std::memcpy(&word, f + offset, 4);
    return Number{word, f[offset + 4]};
  };
  const VariableRef var{word_at(frame::kForVariable), f[frame::kForStep + 5]};
  const Number step = number_at(frame::kForStep);
  const Number limit = number_at(frame::kForLimit);
  const Number value = add(load_numeric(in, var), step);
  store_number(in, var, value);
  return is_negative(step) ? compare(value, limit) < 0 : compare(limit, value) < 0;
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
