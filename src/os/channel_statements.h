// The channel keywords of BASIC: OPENIN, OPENOUT, OPENUP, BGET#, PTR#,
// EXT# and EOF# as functions; BPUT#, PTR#= and CLOSE# as statements. A
// channel is written # and one operand; a missing # is "Missing #".
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "values/evaluator.h"

namespace kvo {

// The channel at pos: spaces, "#", one operand (its low 16 bits).
uint16_t channel_operand(Interpreter& in, uint16_t& pos);

Value openin_function(Interpreter& in, uint16_t& pos);
Value openout_function(Interpreter& in, uint16_t& pos);
Value openup_function(Interpreter& in, uint16_t& pos);
Value bget_function(Interpreter& in, uint16_t& pos);
Value ptr_function(Interpreter& in, uint16_t& pos);
Value ext_function(Interpreter& in, uint16_t& pos);
Value eof_function(Interpreter& in, uint16_t& pos);

uint16_t stmt_bput(Interpreter& in, uint16_t pos);   // BPUT#c, n
uint16_t stmt_ptr(Interpreter& in, uint16_t pos);    // PTR#c = n
uint16_t stmt_close(Interpreter& in, uint16_t pos);  // CLOSE#c

}  // namespace kvo
