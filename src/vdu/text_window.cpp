/*
 * Keeps the text window's edges in the workspace and places the cursor in relation to them. Edges
 * and cursor positions are absolute cells; VDU 31's parameters and the two reported positions
 * count from the window's top left. A window or move that does not fit changes nothing.
 */
#include "vdu/text_window.h"

#include "vdu/colours.h"
#include "vdu/graphics_entry.h"
#include "vdu/screen_platform.h"
#include "vdu/text_cursor.h"
#include "vdu/vdu_state.h"

namespace kvo {

namespace {
constexpr uint8_t kLimit = 128;  // window and cursor parameters are below this
}  // namespace

void vdu_clear_text(Interpreter& in) {
  const TextWindow w = VduState(in).text_window();
  scroll_rectangle_up(in, 0, w, scroll_fill(in));
  place_cursor(in, w.left, w.top);
}

void reset_text_window(Interpreter& in) {
  VduState vdu(in);
  vdu.set_text_window({0, 0, vdu.max_column(), vdu.max_row()});
}

void vdu_restore_windows(Interpreter& in) {
  reset_graphics_windows(in);
  reset_text_window(in);
  // The window must be reset first, because place_cursor measures rows from its top in paged mode.
  // With an old top of 5, row 0 would give &80 - 5 = &7B, a count without its paged-mode bit.
  place_cursor(in, 0, 0);
}

void vdu_text_window(Interpreter& in) {
  VduState vdu(in);
  // Parameters count back from the last byte: VDU 28, 5, 20, 30, 10 gives left 5, top 10, right
  // 30, bottom 20.
  const TextWindow w{vdu.parameter(3), vdu.parameter(0), vdu.parameter(1), vdu.parameter(2)};
  if (w.left >= kLimit || w.bottom >= kLimit || w.right >= kLimit || w.top >= kLimit) return;
  if (w.right > vdu.max_column() || w.bottom > vdu.max_row()) return;
  if (w.top > w.bottom || w.left > w.right) return;
  const CursorPosition at = read_text_cursor(in);
  vdu.set_text_window(w);
  if (!w.contains(at.column, at.row)) place_cursor(in, w.left, w.top);
}

void home_text_cursor(Interpreter& in) {
  const TextWindow w = VduState(in).text_window();
  place_cursor(in, w.left, w.top);
}

void vdu_move_text_cursor(Interpreter& in) {
  const VduState vdu(in);
  const uint8_t x = vdu.parameter(1);
  const uint8_t y = vdu.parameter(0);
  const TextWindow w = vdu.text_window();
  if (x >= kLimit || y >= kLimit) return;
  const unsigned col = unsigned(w.left) + x;
  const unsigned row = unsigned(w.top) + y;
  if (col > w.right || row > w.bottom) return;
  place_cursor(in, uint8_t(col), uint8_t(row));
}

uint8_t cursor_column_in_window(Interpreter& in) {
  return uint8_t(read_text_cursor(in).column - VduState(in).text_window().left);
}

uint8_t cursor_row_in_window(Interpreter& in) {
  return uint8_t(read_text_cursor(in).row - VduState(in).text_window().top);
}

}  // namespace kvo
