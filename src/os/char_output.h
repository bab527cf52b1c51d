// The character-output path: the print-character entry (capture test, then
// vector &0304) and the vector's default routine.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// The entry every part of the interpreter prints through.
void print_entry(Interpreter& in, uint8_t c);
// A far call through vector &0304 with AL = c.
void call_output_vector(Interpreter& in, uint8_t c);
// The default routine behind vector &0304: the VDU driver or the *OPT
// stream, with a copy to the *SPOOL file.
void output_char(Interpreter& in, uint8_t c);

}  // namespace kvo
