// The text cursor inside the text window: moving it, wrapping at the
// window's edges, scrolling the window, pausing in paged mode, and writing
// a character at it.
//
// Positions are absolute screen cells. Columns and rows are 8-bit numbers
// and wrap as such, so a cursor left of or above the window is outside it.
// The cursor itself is the video BIOS's cursor of display_page.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// VDU 14: paged mode on, counting the window's height less seven scrolls
// before the first pause.
void paged_mode_on(Interpreter& in);
// Sets the cursor; in paged mode, a move up the window shortens the count
// of scrolls left before the next pause.
void place_cursor(Interpreter& in, uint8_t col, uint8_t row);
// One cell on; past the window's right edge to the start of the next line.
void cursor_right(Interpreter& in);
// One cell back; before the left edge to the right edge of the line above.
void cursor_left(Interpreter& in);
// Down a line from (col, row), scrolling the window up (with the paged-mode
// pause) when that leaves it; Ctrl+Shift held stops output first.
void line_feed(Interpreter& in, uint8_t col, uint8_t row);
// Up a line from (col, row), scrolling the window down when that leaves it.
void cursor_up(Interpreter& in, uint8_t col, uint8_t row);
// Shows ch at the cursor in text_attribute, then cursor_right.
void write_text_char(Interpreter& in, uint8_t ch);
// Delete (127): back one cell, blank it in the current colours.
void delete_text_char(Interpreter& in);

}  // namespace kvo
