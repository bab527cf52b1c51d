// The editor's screen: a BIOS text mode of the current width, rows 0 to
// 24, written through the BIOS video services (never the VDU driver).
#pragma once

#include <cstdint>

#include "core/interpreter.h"
#include "editor/display_text.h"

namespace kvo {

constexpr uint8_t kEditorAttribute = 7;

// The BIOS text mode of the same width as BIOS mode `mode`: 1 (40
// columns), 3 (80 columns) or 7 (monochrome 80 columns). Modes outside the
// table take the mode of their width.
uint8_t editor_text_mode(uint8_t mode, uint8_t columns);

// Rows top to bottom (inclusive) blanked.
void blank_rows(Interpreter& in, int top, int bottom);
// The whole screen scrolled by `rows`, blank rows coming in.
void scroll_screen_up(Interpreter& in, int rows);
void scroll_screen_down(Interpreter& in, int rows);

// Writes `length` characters of display text from the start of `row`,
// wrapping at the right edge, and blanks the rest of its last row. Rows
// below 24 are not written.
void draw_display_text(Interpreter& in, int row, const uint8_t* text, int length);

// A message over one row, in inverse video, until restore_row puts back
// what it covered.
struct SavedRow {
  uint8_t characters[80] = {};
  int row = -1;
};
SavedRow show_notice(Interpreter& in, int row, const char* text);
void restore_row(Interpreter& in, const SavedRow& saved);

}  // namespace kvo
