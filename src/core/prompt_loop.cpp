#include "core/prompt_loop.h"

#include <optional>

#include "core/command_line_program.h"
#include "core/error_report.h"
#include "core/errors.h"
#include "core/line_numbers.h"
#include "core/lister.h"
#include "core/program_commands.h"
#include "core/program_store.h"
#include "core/tokeniser.h"
#include "exec/statement_loop.h"
#include "os/char_output.h"
#include "os/line_input.h"
#include "values/print_char.h"

namespace kvo {

namespace {

constexpr uint32_t kOutermostRegion = 0x10000;

// Supplies this line's AUTO number and advances auto_line; 0 when AUTO is off.
uint16_t take_auto_number(Interpreter& in) {
  uint16_t number = in.ws.auto_line();
  if (number == 0) return 0;
  print_line_number_right_aligned(in, number);
  uint32_t next = uint32_t(number) + in.ws.auto_step();
  if (next > 0xFFFF) signal_error(err::kTooBig);
  in.ws.set_auto_line(uint16_t(next));
  print_char(in, ' ');
  return number;
}

}  // namespace

void prompt_once(Interpreter& in) {
  in.sp = in.ws.himem();
  call_output_vector(in, '>');
  in.ws.set_list_options(uint8_t((in.ws.list_options() & 0x0F) | 0x30));
  in.ws.set_error_stack_level(0);
  in.ws.set_on_error_text(0);
  in.ws.set_current_statement(0);

  uint16_t auto_number = take_auto_number(in);
  line_input(in, ws::kLineBuffer);
  in.ws.set_count(0);

  uint16_t pos = ws::kLineBuffer;
  uint16_t number = parse_line_number(in.mem, pos);
  skip_spaces(in.mem, pos);
  if (number == 0) number = auto_number;

  uint16_t end = tokenise(in.mem, pos, ws::kTokenBuffer, TokeniseState::kStatementStart);
  in.mem.set_byte(end, kCR);
  in.mem.set_byte(uint16_t(end + 1), 0);

  if (number == 0) {
    statement_loop(in, ws::kTokenBuffer, kOutermostRegion);
  } else {
    store_line(in, number, ws::kTokenBuffer, end - ws::kTokenBuffer);
  }
}

void interpreter_top_level(Interpreter& in, bool chain_first) {
  // What the next pass starts with: RUN and CHAIN restart the program with a
  // clean host stack, and an error is reported inside the pass so that a
  // failure while reporting is handled like any other.
  constexpr int kNoRun = -1;
  int run_line = kNoRun;  // the line RUN or CHAIN starts at
  std::optional<BasicError> error;
  bool chain = chain_first;
  // The command-line program runs (CHAINs included) until the first prompt.
  bool program_running = chain_first;
  bool program_failed = false;
  try {
    for (;;) {
      try {
        if (error) {
          BasicError e = *error;
          error.reset();
          report_error(in, e);
          if (program_running) {
            program_failed = true;
            report_on_standard_error(in, e);
          }
        }
        if (chain) {
          chain = false;
          chain_command_line_program(in);
        }
        if (run_line != kNoRun) {
          uint16_t line = uint16_t(run_line);
          run_line = kNoRun;
          statement_loop(in, next_line(in, line), kOutermostRegion);
        }
        program_running = false;
        for (;;) prompt_once(in);
      } catch (const RunProgram& run) {
        run_line = run.line;
      } catch (const PromptRestart&) {
      } catch (const BasicError& e) {
        error = e;
      }
    }
  } catch (InterpreterExit& exit) {
    if (exit.end_of_input && program_failed) exit.status = kExitFailure;
    throw;
  }
}

}  // namespace kvo
