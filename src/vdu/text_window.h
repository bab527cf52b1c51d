// The text window: VDU 12, 26, 28, 30 and 31, and the cursor position
// relative to the window that POS and VPOS report.
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

// VDU 12: blank the window in the current colours and home the cursor.
void vdu_clear_text(Interpreter& in);
// VDU 26: the whole screen as the text window (and the graphics window
// reset), the cursor at (0, 0).
void vdu_restore_windows(Interpreter& in);
// The text window as the whole screen of the current mode class.
void reset_text_window(Interpreter& in);
// VDU 28, left, bottom, right, top: a new window if it fits the screen,
// otherwise ignored. A cursor outside the new window goes to its top left.
void vdu_text_window(Interpreter& in);
// VDU 30 outside VDU 5 mode: the window's top left.
void home_text_cursor(Interpreter& in);
// VDU 31, x, y: the cursor to (x, y) inside the window; ignored outside it.
void vdu_move_text_cursor(Interpreter& in);

// The cursor's column and row less the window's left column and top row,
// as 8-bit numbers (a cursor left of or above the window gives 128 or more).
uint8_t cursor_column_in_window(Interpreter& in);
uint8_t cursor_row_in_window(Interpreter& in);

}  // namespace kvo
