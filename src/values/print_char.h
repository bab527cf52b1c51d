// All printing by the interpreter: COUNT and WIDTH are kept here.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

void print_newline(Interpreter& in);  // CR then LF

// Sends c through the print-character entry, then keeps COUNT: CR zeroes
// it, other codes below 13 leave it, anything else adds 1 (mod 256), and a
// new COUNT equal to a nonzero WIDTH is followed by print_newline.
void print_char(Interpreter& in, uint8_t c);
void print_spaces(Interpreter& in, int n);
// text[0..n) through print_char, byte by byte in effect; runs that only
// show at the text cursor go to the VDU driver together.
void print_text(Interpreter& in, const uint8_t* text, size_t n);
// Plain ASCII text through print_char (no token expansion).
void print_string(Interpreter& in, const char* text);
// An unsigned number in decimal without leading spaces.
void print_decimal(Interpreter& in, uint32_t n);

}  // namespace kvo
