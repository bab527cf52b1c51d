// The statement loop: executes tokenised text statement by statement.
//
// A handler is entered with the position on the first non-space byte after
// its keyword and returns the position where the loop continues (usually
// where it stopped reading). Leaving the loop altogether is a non-local
// exit (PromptRestart, BasicError, RunProgram) except for `=`, which ends
// the loop running an FN body.
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "core/program_store.h"
#include "core/text_scan.h"
#include "core/tokens.h"
#include "exec/simple_statements.h"

namespace kvo {

using StatementHandler = uint16_t (*)(Interpreter& in, uint16_t pos);

// Start (or restart) the program at a ProgramLine with a clean host stack:
// RUN, CHAIN and GOTO from the prompt throw this to the top level.
struct RunProgram {
  uint16_t line;
};

// Executes from pos until an FN body's `=` (the only normal return).
// Errors whose restored stack level lies at or below region_top, and that
// ON ERROR traps, resume inside this loop at the ON ERROR text.
void statement_loop(Interpreter& in, uint16_t pos, uint32_t region_top);
// statement_loop for an FN body whose first byte is its `=`, which may
// return at once.
void run_one_line_function(Interpreter& in, uint16_t body, uint32_t region_top);

// TRACE output for entering line `number`: "[number] ".
void trace_line(Interpreter& in, uint16_t number);

// Enter the ProgramLine (or end marker) at `line`: END at the marker,
// TRACE output, and the position of its first text byte.
[[gnu::always_inline]] inline uint16_t next_line(Interpreter& in, uint16_t line) {
  const BasicMemory& mem = in.mem;
  if (mem.byte(line) == 0) [[unlikely]] end_program(in);
  const uint16_t limit = in.ws.trace_limit();
  if (limit != 0) [[unlikely]] {
    const uint16_t number = line_number_at(mem, line);
    if (number <= limit) trace_line(in, number);
  }
  return uint16_t(line + kLineTextOffset);
}

// Skips spaces; true when a `:`, CR or ELSE follows (pos left on it).
inline bool end_of_statement(const Interpreter& in, uint16_t& pos) {
  skip_spaces(in.mem, pos);
  const uint8_t b = in.mem.byte(pos);
  return b == ':' || b == kCR || b == tok::kElse;
}
// Raises "Syntax error" unless the statement ends at pos (after spaces).
uint16_t expect_end_of_statement(const Interpreter& in, uint16_t pos);
// The next `:`, CR or ELSE at or after pos (quotes are not respected).
uint16_t skip_statement(const Interpreter& in, uint16_t pos);
// The CR that ends the line holding pos.
uint16_t skip_to_line_end(const Interpreter& in, uint16_t pos);

// The position of the CR ending a line, continuing the loop at the next line.
inline uint16_t continue_at_next_line(const Interpreter& in, uint16_t pos) { return skip_to_line_end(in, pos); }

}  // namespace kvo
