// Runs of printed text: many printable characters written at the text
// cursor at once, with exactly the effects of sending them to vdu_write
// one by one.
#pragma once

#include <cstddef>
#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// Writes the longest prefix of text[0..n) that vdu_write would show at the
// text cursor, one cell after another along the cursor's row, without
// anything else happening: no VDU sequence being collected, the VDU
// enabled, no printer echo, no VDU 5 text, no background to fill in a
// graphics mode, each byte printable (32 to 126, 128 to 255) and the
// cursor staying inside the text window after it. Returns the number
// written (0 when the first byte needs vdu_write itself). The teletype
// channel sees each character; the cursor and the paged-mode count end
// as the single writes leave them.
size_t vdu_text_run(Interpreter& in, const uint8_t* text, size_t n);

}  // namespace kvo
