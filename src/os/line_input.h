// The line editor through which the prompt and INPUT read a typed line.
//
// Keys come through vector &0300, so *KEY expansions, keyword keys and the
// *EXEC file arrive like typed keys. The line is edited in place in its
// buffer, in insert or overtype mode (Ins), with the cursor and deletion
// keys, whole-row movement (Up, Down) and the copy cursor (TAB). Every echo
// goes through the print-character entry.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Reads a line into the 256-byte page at `buffer` (a multiple of 256): up
// to 255 characters followed by CR. Returns the number of characters
// before the CR. Escape pressed before Return raises error 17 after the
// rest of the line has been echoed.
//
// When the line read at the prompt begins with EDIT (or E., ED., EDI.), the
// letters become LIST (L., LI., LIS.) and capture mode starts: what the
// LIST prints is kept, and the next line_input starts with it.
int line_input(Interpreter& in, uint16_t buffer);

}  // namespace kvo
