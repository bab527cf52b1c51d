// VDU 23: programming the display controller, the cursor shape and the
// glyphs of characters 128 to 255.
#pragma once

#include "core/interpreter.h"

namespace kvo {

// VDU 23, n, b1 ... b8. n = 0: display controller register b1 = b2.
// n = 1: b1 even hides the cursor, odd restores its normal shape.
// n = 128 to 255: b1 to b8 (top row first) become character n's glyph in
// user_glyphs, and interrupt vector 1Fh points there. Other n: nothing.
void vdu_program_display(Interpreter& in);

}  // namespace kvo
