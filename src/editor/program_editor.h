// The full-screen program editor: the program shown a line under a line in
// a text mode of the current width, the cursor free over the lines' text,
// and a changed line tokenised and stored when the cursor leaves it.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Edits the program from the last line not above n (the first line when n
// is below them all; an empty program gets an empty line n, or 10 for 0)
// until Escape, and returns with the screen mode of the start set again.
// "Bad program" as check_program raises it; an error that leaves the
// editor restores the screen mode first.
void run_program_editor(Interpreter& in, uint16_t n);

}  // namespace kvo
