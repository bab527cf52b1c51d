#include "vdu/text_cursor.h"

#include "vdu/colours.h"
#include "vdu/keyboard_waits.h"
#include "vdu/screen_platform.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {

constexpr uint8_t kPagedOn = 0x80;
constexpr uint8_t kSolidGlyph = 8;     // complement of kDotGlyph: together they cover a cell
constexpr uint8_t kDotGlyph = 7;
constexpr uint8_t kXorColour = 0x80;

// Scrolling a one-row window blanks it instead.
uint8_t scroll_lines(const TextWindow& w) { return w.top == w.bottom ? 0 : 1; }

// The scroll count paged mode starts from: the window's height less seven.
uint8_t page_length(const TextWindow& w) {
  const int rows = int(w.bottom) - int(w.top) - 6;
  return uint8_t(kPagedOn + (rows > 0 ? rows : 0));
}

// Paged mode: count the scroll, and at the end of a page wait for Shift.
void count_paged_scroll(Interpreter& in, const TextWindow& w) {
  VduState vdu(in);
  if (vdu.paged_lines() == 0) return;
  const uint8_t left = uint8_t(vdu.paged_lines() - 1);
  if (left & kPagedOn) {
    vdu.set_paged_lines(left);
    return;
  }
  vdu.set_paged_lines(page_length(w));
  wait_for_shift_or_escape(in);
}

// In a graphics mode with a background colour the cell is first filled
// with it: glyph 8 replaced, then glyph 7 exclusive-ored, in colour G; the
// character then goes in with colour (G + 128) XOR attribute.
void write_on_background(Interpreter& in, uint8_t ch, uint8_t attribute) {
  const uint8_t g = uint8_t(attribute >> 4);
  write_char_at_cursor(in, kSolidGlyph, g);
  write_char_at_cursor(in, kDotGlyph, uint8_t(g | kXorColour));
  write_char_at_cursor(in, ch, uint8_t((g | kXorColour) ^ attribute));
}

}  // namespace

void paged_mode_on(Interpreter& in) {
  VduState vdu(in);
  vdu.set_paged_lines(page_length(vdu.text_window()));
}

void place_cursor(Interpreter& in, uint8_t col, uint8_t row) {
  VduState vdu(in);
  const uint8_t paged = vdu.paged_lines();
  if (paged != 0) {
    const uint8_t here = uint8_t(kPagedOn + (row - vdu.text_window().top));
    if (here < paged) vdu.set_paged_lines(here);
  }
  set_text_cursor(in, col, row);
}

void cursor_right(Interpreter& in) {
  const TextWindow w = VduState(in).text_window();
  const CursorPosition at = read_text_cursor(in);
  const uint8_t col = uint8_t(at.column + 1);
  if (w.contains_column(col)) {
    place_cursor(in, col, at.row);
  } else {
    line_feed(in, w.left, at.row);
  }
}

void cursor_left(Interpreter& in) {
  const TextWindow w = VduState(in).text_window();
  const CursorPosition at = read_text_cursor(in);
  const uint8_t col = uint8_t(at.column - 1);
  if (w.contains_column(col)) {
    place_cursor(in, col, at.row);
  } else {
    cursor_up(in, w.right, at.row);
  }
}

void line_feed(Interpreter& in, uint8_t col, uint8_t row) {
  wait_while_ctrl_shift(in);
  const TextWindow w = VduState(in).text_window();
  row = uint8_t(row + 1);
  if (w.contains_row(row)) {
    place_cursor(in, col, row);
    return;
  }
  count_paged_scroll(in, w);
  place_cursor(in, col, w.bottom);
  scroll_rectangle_up(in, scroll_lines(w), w, scroll_fill(in));
}

void cursor_up(Interpreter& in, uint8_t col, uint8_t row) {
  const TextWindow w = VduState(in).text_window();
  row = uint8_t(row - 1);
  if (w.contains_row(row)) {
    place_cursor(in, col, row);
    return;
  }
  place_cursor(in, col, w.top);
  scroll_rectangle_down(in, scroll_lines(w), w, scroll_fill(in));
}

void write_text_char(Interpreter& in, uint8_t ch) {
  const VduState vdu(in);
  const uint8_t attribute = vdu.text_attribute();
  if (vdu.graphics_mode() && (attribute & 0x70) != 0) {
    write_on_background(in, ch, attribute);
  } else {
    write_char_at_cursor(in, ch, attribute);
  }
  cursor_right(in);
}

void delete_text_char(Interpreter& in) {
  cursor_left(in);
  write_text_char(in, ' ');
  cursor_left(in);
}

}  // namespace kvo
