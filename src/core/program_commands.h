// NEW, OLD, LOAD, SAVE and CHAIN: the commands that replace or keep the
// stored program.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

uint16_t stmt_new(Interpreter& in, uint16_t pos);
uint16_t stmt_old(Interpreter& in, uint16_t pos);
uint16_t stmt_load(Interpreter& in, uint16_t pos);
uint16_t stmt_save(Interpreter& in, uint16_t pos);
uint16_t stmt_chain(Interpreter& in, uint16_t pos);

// CHAIN of the file name expression at pos (also RUN "name").
[[noreturn]] void chain_program(Interpreter& in, uint16_t pos);
// CHAIN of the name already in line_buffer (start-up's command line).
[[noreturn]] void chain_line_buffer(Interpreter& in);

}  // namespace kvo
