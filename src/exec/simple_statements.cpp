#include "exec/simple_statements.h"

#include "core/errors.h"
#include "core/lister.h"
#include "core/program_commands.h"
#include "core/program_store.h"
#include "core/tokens.h"
#include "exec/statement_loop.h"
#include "os/channels.h"
#include "os/clock_functions.h"
#include "values/evaluator.h"
#include "values/print_char.h"

namespace kvo {

namespace {

// PAGE=, LOMEM= and HIMEM= need their `=`.
int32_t assigned_value(Interpreter& in, uint16_t& pos) {
  if (in.mem.byte(pos) != '=') signal_error(err::kMistake);
  pos = uint16_t(pos + 1);
  return evaluate_integer(in, pos);
}

}  // namespace

void end_program(Interpreter& in) {
  if (line_of_position(in, in.ws.current_statement()) != 0) close_all_channels(in);
  throw PromptRestart{};
}

uint16_t data_pointer_from(Interpreter& in, uint16_t line) {
  uint16_t text = find_token_line(in, tok::kData, line);
  if (text != 0) return uint16_t(text - 1);
  // No DATA: the CR that ends the last line, so that READ runs out.
  return uint16_t(in.ws.top() - 4);
}

void prepare_run(Interpreter& in) {
  in.sp = in.ws.himem();
  uint16_t seed;
  do {
    seed = uint16_t(read_time_centiseconds(in));
  } while (seed == 0);
  in.mem.set_word(ws::kRandomState, seed);
  in.mem.set_byte(uint16_t(ws::kRandomState + 4), uint8_t(seed));
  clear_variables(in);
  in.ws.set_on_error_text(0);
  in.ws.set_error_stack_level(0);
  in.ws.set_data_pointer(data_pointer_from(in, in.ws.page()));
}

uint16_t stmt_end(Interpreter& in, uint16_t) { end_program(in); }

uint16_t stmt_stop(Interpreter& in, uint16_t) {
  print_newline(in);
  print_token(in, tok::kStop);
  uint16_t line = line_of_position(in, in.ws.current_statement());
  if (line != 0) {
    print_string(in, " at line ");
    print_decimal(in, line);
  }
  print_newline(in);
  throw PromptRestart{};
}

uint16_t stmt_run(Interpreter& in, uint16_t pos) {
  if (!end_of_statement(in, pos)) chain_program(in, pos);
  prepare_run(in);
  throw RunProgram{in.ws.page()};
}

uint16_t stmt_clear(Interpreter& in, uint16_t pos) {
  clear_variables(in);
  in.ws.set_data_pointer(data_pointer_from(in, in.ws.page()));
  return pos;
}

uint16_t stmt_rest_of_line(Interpreter& in, uint16_t pos) { return skip_to_line_end(in, pos); }

uint16_t stmt_trace(Interpreter& in, uint16_t pos) {
  uint8_t b = in.mem.byte(pos);
  if (b == tok::kOn) {
    in.ws.set_trace_limit(0xFFFF);
    return uint16_t(pos + 1);
  }
  if (b == tok::kOff) {
    in.ws.set_trace_limit(0);
    return uint16_t(pos + 1);
  }
  in.ws.set_trace_limit(uint16_t(evaluate_integer(in, pos) - 1));
  return pos;
}

uint16_t stmt_page(Interpreter& in, uint16_t pos) {
  const uint16_t page = uint16_t(assigned_value(in, pos));
  // An empty program at PAGE must leave the stack room check satisfiable:
  // otherwise the NEW that follows would make every statement, a PAGE=
  // that sets it back included, fail with "No room".
  if (uint32_t(page) + 3 + 512 >= in.ws.himem()) signal_error(err::kNoRoom);
  in.ws.set_page(page);
  return pos;
}

uint16_t stmt_lomem(Interpreter& in, uint16_t pos) {
  uint16_t v = uint16_t(assigned_value(in, pos));
  clear_variables(in);
  in.ws.set_lomem(v);
  in.ws.set_heap_top(v);
  return pos;
}

uint16_t stmt_himem(Interpreter& in, uint16_t pos) {
  int32_t v = assigned_value(in, pos);
  // The stack room check wants heap_top + 512 strictly below the stack
  // pointer, so HIMEM must lie above it: at heap_top + 512 itself nothing
  // could be evaluated any more, not even a HIMEM= that sets it back.
  uint32_t lowest = uint32_t(in.ws.heap_top()) + 513;
  bool accepted = v == 0x10000 || (v >= 0 && uint32_t(v) >= lowest && v <= 0xFFFF);
  if (!accepted) signal_error(err::kNoRoom);
  bool outermost = in.sp == in.ws.himem();
  in.ws.set_himem(uint32_t(v));
  if (outermost) in.sp = in.ws.himem();
  return pos;
}

}  // namespace kvo
