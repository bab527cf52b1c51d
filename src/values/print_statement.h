// PRINT, WIDTH and the layout items (TAB(, SPC, ') shared with INPUT.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

uint16_t stmt_print(Interpreter& in, uint16_t pos);
uint16_t stmt_width(Interpreter& in, uint16_t pos);

// A TAB(, SPC or apostrophe item at pos: prints it and returns true, or
// returns false (pos unchanged) when pos holds none.
bool print_layout_item(Interpreter& in, uint16_t& pos);

// TAB(x, y): moves the text cursor (VDU 31).
void vdu_tab(Interpreter& in, int32_t x, int32_t y);

}  // namespace kvo
