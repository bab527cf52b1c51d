// The statements of the statement loop itself: END, STOP, RUN, CLEAR,
// DATA/DEF/REM, TRACE, PAGE=, LOMEM= and HIMEM=.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// END, and reaching the end marker: closes the channels after a program
// line, then the prompt.
[[noreturn]] void end_program(Interpreter& in);
// What RUN does before entering the program (seed, clear, DATA, no ON ERROR).
void prepare_run(Interpreter& in);
// The first DATA line's DATA token at or after `line`, as RESTORE sets it.
uint16_t data_pointer_from(Interpreter& in, uint16_t line);

uint16_t stmt_end(Interpreter& in, uint16_t pos);
uint16_t stmt_stop(Interpreter& in, uint16_t pos);
uint16_t stmt_run(Interpreter& in, uint16_t pos);
uint16_t stmt_clear(Interpreter& in, uint16_t pos);
uint16_t stmt_rest_of_line(Interpreter& in, uint16_t pos);  // DATA, DEF, REM
uint16_t stmt_trace(Interpreter& in, uint16_t pos);
uint16_t stmt_page(Interpreter& in, uint16_t pos);
uint16_t stmt_lomem(Interpreter& in, uint16_t pos);
uint16_t stmt_himem(Interpreter& in, uint16_t pos);

}  // namespace kvo
