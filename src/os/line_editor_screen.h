// The screen as the line editor sees it: the cursor and character cells of
// the display page (the BIOS video services), the screen width, and the
// text window and parameter state of the VDU driver (workspace fields).
// The character under the cursor and the cursor's shape come from the VDU
// driver (read_screen_char and set_normal_cursor in vdu/screen_modes.h).
#pragma once

#include <cstdint>

#include "core/interpreter.h"

namespace kvo {

constexpr uint8_t kScreenRows = 25;  // the copy cursor wraps on 25 rows in every mode

struct ScreenPosition {
  uint8_t column = 0;
  uint8_t row = 0;
  friend bool operator==(const ScreenPosition&, const ScreenPosition&) = default;
};

// BIOS functions 03h and 02h on the display page.
ScreenPosition screen_cursor(Interpreter& in);
void set_screen_cursor(Interpreter& in, ScreenPosition at);
// BIOS function 0Fh: the columns of the current mode.
uint8_t screen_columns(Interpreter& in);

// Shows the cell at the cursor with its attribute exclusive-ored with &7F,
// and puts it back. Graphics modes keep no attribute in the cell, so the
// mark is left out there rather than repainting the character.
struct CellMark {
  uint8_t character = 0;
  uint8_t attribute = 0;
  bool drawn = false;
};
CellMark mark_cell_at_cursor(Interpreter& in);
void unmark_cell_at_cursor(Interpreter& in, const CellMark& mark);

// The text window's left and right columns (absolute, inclusive).
uint8_t text_window_left(const Interpreter& in);
uint8_t text_window_right(const Interpreter& in);
// True while the VDU driver collects the parameter bytes of a control code.
bool vdu_collecting_parameters(const Interpreter& in);

}  // namespace kvo
